/*
 * Checks with Qt Test what a freshly built Window looks like before any game: its title and idle
 * state, the score bar labels, the board's coordinate grid, how the layouts nest, the menu, the
 * icons, where it opens and what its board first paints. init builds a new Window before each test
 * function and cleanup destroys it, so no test sees another's changes. Each data-driven test runs
 * once per row added by its _data companion. Private parts are reached through WindowAccess, and
 * the helpers below turn fonts, icons and layout items into values that QCOMPARE can compare and
 * print.
 */
#include "gui/field_widget.h"
#include "gui/qt_gui.h"
#include "paint_counter.h"
#include "shown_positions.h"
#include "window_access.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// Family and point size, plus weight and slant where they differ from the plain font.
QString fontText(const QFont& font) {
    // Gives for example "Calibri 14" for plain 14-point Calibri, with " weight" and its value or "
    // italic" appended only when they differ, so a mismatch prints every differing property in one
    // string.
    QString text = QString("%1 %2").arg(font.family()).arg(font.pointSize());
    if (font.weight() != QFont::Normal)
        text += QString(" weight %1").arg(font.weight());
    if (font.italic())
        text += " italic";
    return text;
}

// The item's widget, or its layout when it holds one.
QObject* contentOf(QLayoutItem* item) {
    // A null item, as itemAt returns past the end, yields null, so comparing it with an expected
    // object fails instead of crashing.
    if (!item)
        return nullptr;
    if (item->widget())
        return item->widget();
    // A spacer item has neither a widget nor a layout, so it also comes back null.
    return item->layout();
}

// Both overloads convert to ARGB32, so QCOMPARE compares pixels and not the format each image
// happened to be stored in.
QImage imageOf(const QIcon& icon, QSize size) {
    return icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage imageOf(const QString& path) {
    return QImage(path).convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// The window as construction leaves it: its widgets, layout, menu and first picture.
class WindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Window> window;

    // Refers to the current window only, so it must not be kept past cleanup.
    WindowAccess inspect() { return WindowAccess{*window}; }

private slots:
    // Runs before every test function and every data row.
    void init() { window = std::make_unique<Window>(); }
    void cleanup() { window.reset(); }

    void startsWithoutAGame() {
        WindowAccess w = inspect();
        QCOMPARE(window->windowTitle(), QString("TAV Board"));
        QCOMPARE(w.playButton()->text(), QString("Play"));
        QVERIFY(!w.playButton()->isEnabled());
        QVERIFY(w.history().empty());
        QCOMPARE(w.logList()->count(), 0);
        QVERIFY(!w.matchRunning());
        QVERIFY(!w.playerProcess());
        QCOMPARE(w.aExePath(), QString("A.exe"));
        QCOMPARE(w.bExePath(), QString("B.exe"));
    }

    void resultLabelWaitsHidden() {
        QLabel* result = inspect().resultLabel();
        QVERIFY(result->isHidden());
        QCOMPARE(result->text(), QString("You shouldn't see this text!"));
        QCOMPARE(fontText(result->font()), QString("Calibri 14"));
        QCOMPARE(result->alignment(), Qt::AlignCenter);
    }

    void scoreBarLabel_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("calibriPointSize"); // 0: the label keeps the default font
        QTest::addColumn<bool>("richText");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<int>("maximumWidth");

        const QString redLink = "<a href=Red><font color=#ff0000>Red</font></a>";
        const QString blueLink = "<a href=Blue><font color=#0000ff>Blue</font></a>";
        // Qt's value for a widget whose maximum width was never limited.
        const int unlimited = QWIDGETSIZE_MAX;
        QTest::newRow("side A clock: small font, full time")
            << 0 << "30.00" << 11 << false << "" << unlimited;
        QTest::newRow("red link: rich text naming side A's program")
            << 1 << redLink << 13 << true << "A.exe" << unlimited;
        QTest::newRow("side A score") << 2 << "0" << 13 << false << "" << unlimited;
        QTest::newRow("separator: default font, three pixels at most")
            << 3 << ":" << 0 << false << "" << 3;
        QTest::newRow("side B score") << 4 << "0" << 13 << false << "" << unlimited;
        QTest::newRow("blue link: rich text naming side B's program")
            << 5 << blueLink << 13 << true << "B.exe" << unlimited;
        QTest::newRow("side B clock: small font, full time")
            << 6 << "30.00" << 11 << false << "" << unlimited;
    }

    void scoreBarLabel() {
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(int, calibriPointSize);
        QFETCH(bool, richText);
        QFETCH(QString, toolTip);
        QFETCH(int, maximumWidth);

        QHBoxLayout* bar = inspect().scoreBar();
        // Checked before itemAt so that a shorter bar fails on the count instead of dereferencing
        // a null item.
        QCOMPARE(bar->count(), 7);
        auto* label = qobject_cast<QLabel*>(bar->itemAt(index)->widget());
        QVERIFY(label);
        QCOMPARE(label->text(), text);
        // A zero in the row means no font may have been set on the label; WA_SetFont tests that
        // directly, whatever the inherited default font is.
        if (calibriPointSize)
            QCOMPARE(fontText(label->font()), QString("Calibri %1").arg(calibriPointSize));
        else
            QVERIFY(!label->testAttribute(Qt::WA_SetFont));
        // AutoText is the label default, so only the two name labels must have been switched to
        // rich text explicitly.
        QCOMPARE(label->textFormat(), richText ? Qt::RichText : Qt::AutoText);
        QCOMPARE(label->toolTip(), toolTip);
        QCOMPARE(label->maximumWidth(), maximumWidth);
        QCOMPARE(label->alignment(), Qt::AlignCenter);
        // Zero stretch and no item alignment, so no label takes width from the others.
        QCOMPARE(bar->stretch(index), 0);
        QCOMPARE(bar->itemAt(index)->alignment(), Qt::Alignment());
    }

    void scoreBarHoldsTheLabelsInOrder() {
        WindowAccess w = inspect();
        QHBoxLayout* bar = w.scoreBar();
        const QList<QLabel*> named{w.aTimeLabel(),  w.aNameLabel(), w.aScoreLabel(),
                                   w.bScoreLabel(), w.bNameLabel(), w.bTimeLabel()};
        // Index 3 is the separator, which has no member, so it is skipped.
        const QList<int> places{0, 1, 2, 4, 5, 6};
        for (int i = 0; i < named.size(); ++i)
            QCOMPARE(bar->itemAt(places[i])->widget(), named[i]);
    }

    void logListAndBoardSizes() {
        WindowAccess w = inspect();
        // 200 by 200 gives 8 squares of 25 pixels, which the paint test below relies on.
        QCOMPARE(w.fieldWidget()->size(), QSize(200, 200));
        QListWidget* log = w.logList();
        QCOMPARE(log->minimumWidth(), 110);
        QCOMPARE(log->maximumWidth(), 110);
        // Exactly as tall as the board, so the log never stretches the window.
        QCOMPARE(log->minimumHeight(), w.fieldWidget()->height());
        QCOMPARE(log->maximumHeight(), w.fieldWidget()->height());
        QVERIFY(!log->testAttribute(Qt::WA_SetFont));
    }

    void windowSizeIsFixedAtWhatTheLayoutAsks() {
        QCOMPARE(window->minimumSize(), window->size());
        QCOMPARE(window->maximumSize(), window->size());
        // Minimum, maximum and size hint all equal means the window cannot be resized and is
        // exactly as large as its layout asks.
        QCOMPARE(window->size(), window->sizeHint());
        const QSize beforeShow = window->size();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Showing must not trigger a layout pass that changes the size.
        QCOMPARE(window->size(), beforeShow);
    }

    void boardGridLabelsTheSquares() {
        WindowAccess w = inspect();
        QGridLayout* grid = w.boardGrid();
        const QString letters = "abcdefgh";
        const QString digits = "87654321";

        int row = -1, column = -1, rowSpan = -1, columnSpan = -1;
        // The board must cover rows and columns 1 to 8, leaving row 0, row 9 and column 0 for the
        // labels.
        grid->getItemPosition(grid->indexOf(w.fieldWidget()), &row, &column, &rowSpan, &columnSpan);
        QCOMPARE(QList<int>({row, column, rowSpan, columnSpan}), QList<int>({1, 1, 8, 8}));
        // The board, 16 letters and 8 digits: nothing else.
        QCOMPARE(grid->count(), 25);

        // Walks the whole 10 by 10 grid. Row 0, column 3 expects letters[2], "c"; row 5, column 0
        // expects digits[4], "4"; row 9, column 0 matches neither rule, so it must be empty.
        for (int r = 0; r < 10; ++r) {
            for (int c = 0; c < 10; ++c) {
                const QString where = QString("row %1, column %2").arg(r).arg(c);
                QLayoutItem* item = grid->itemAtPosition(r, c);
                QString expected;
                if ((r == 0 || r == 9) && c >= 1 && c <= 8)
                    expected = letters[c - 1];
                else if (c == 0 && r >= 1 && r <= 8)
                    expected = digits[r - 1];

                // itemAtPosition returns the spanning board for every cell it covers, so all 64
                // inner cells must give the board.
                if (r >= 1 && r <= 8 && c >= 1 && c <= 8) {
                    QVERIFY2(item && item->widget() == w.fieldWidget(), qPrintable(where));
                } else if (expected.isEmpty()) {
                    // Column 9 and the four corners must hold nothing.
                    QVERIFY2(!item, qPrintable(where));
                } else {
                    QVERIFY2(item, qPrintable(where));
                    auto* label = qobject_cast<QLabel*>(item->widget());
                    QVERIFY2(label, qPrintable(where));
                    QCOMPARE(label->text(), expected);
                    QCOMPARE(label->alignment(), Qt::AlignCenter);
                    QVERIFY(!label->testAttribute(Qt::WA_SetFont));
                }
            }
        }
    }

    void topGridCell_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QList<int>>("cell"); // row, column, row span, column span
        // The score bar and the board each span columns 0 and 1, beside the button and the log in
        // column 2; row 0 holds none of them.
        QTest::newRow("score bar above the board") << "scoreBar" << QList<int>{1, 0, 1, 2};
        QTest::newRow("play button above the log") << "playButton" << QList<int>{1, 2, 1, 1};
        QTest::newRow("board with its labels") << "boardGrid" << QList<int>{2, 0, 1, 2};
        QTest::newRow("log right of the board") << "logList" << QList<int>{2, 2, 1, 1};
    }

    void topGridCell() {
        QFETCH(QString, member);
        QFETCH(QList<int>, cell);
        WindowAccess w = inspect();
        // contentOf matches an item by its widget or its nested layout, so the score bar and the
        // board grid are found as layouts.
        const QHash<QString, QObject*> members{{"scoreBar", w.scoreBar()},
                                               {"playButton", w.playButton()},
                                               {"boardGrid", w.boardGrid()},
                                               {"logList", w.logList()}};
        QGridLayout* grid = w.topGrid();
        QCOMPARE(grid->count(), 4);
        int index = -1;
        for (int i = 0; i < grid->count(); ++i) {
            if (contentOf(grid->itemAt(i)) == members.value(member))
                index = i;
        }
        // A member that is not in the grid leaves index at -1.
        QVERIFY(index >= 0);
        int row = -1, column = -1, rowSpan = -1, columnSpan = -1;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        QCOMPARE(QList<int>({row, column, rowSpan, columnSpan}), cell);
    }

    void centralLayoutStacksGridOverResult() {
        WindowAccess w = inspect();
        // qobject_cast gives null if the central layout is some other kind, and the next check
        // then fails instead of crashing.
        auto* main = qobject_cast<QVBoxLayout*>(window->centralWidget()->layout());
        QVERIFY(main);
        QCOMPARE(main->count(), 2);
        QCOMPARE(contentOf(main->itemAt(0)), w.topGrid());
        QCOMPARE(contentOf(main->itemAt(1)), w.resultLabel());
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(main->stretch(i), 0);
            QCOMPARE(main->itemAt(i)->alignment(), Qt::Alignment());
        }
    }

    void menuEntry_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("iconPath");
        QTest::newRow("new game first") << 0 << "&New game..."
                                        << "Alt+N"
                                        << ":/res/new.png";
        QTest::newRow("load map second") << 1 << "&Load map..."
                                         << "Alt+L"
                                         << ":/res/load.png";
        // Index 2 is the separator, checked in the test itself, so quit sits at 3.
        QTest::newRow("quit after the separator") << 3 << "&Quit"
                                                  << "Alt+Q"
                                                  << ":/res/exit.png";
    }

    void menuEntry() {
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(QString, shortcut);
        QFETCH(QString, iconPath);

        const QList<QAction*> bar = window->menuBar()->actions();
        QCOMPARE(bar.size(), 1);
        QMenu* menu = bar.first()->menu();
        QVERIFY(menu);
        QCOMPARE(menu->title(), QString("Main"));
        const QList<QAction*> entries = menu->actions();
        QCOMPARE(entries.size(), 4);
        QVERIFY(entries[2]->isSeparator());

        QAction* entry = entries[index];
        QCOMPARE(entry->text(), text);
        // PortableText gives the same "Alt+N" form on every platform.
        QCOMPARE(entry->shortcut().toString(QKeySequence::PortableText), shortcut);
        QVERIFY(!entry->icon().isNull());
        // The icon is drawn at the resource file's own size, so equality means the same pixels as
        // that file.
        const QImage expected = imageOf(iconPath);
        QCOMPARE(imageOf(entry->icon(), expected.size()), expected);
    }

    void menuEntriesAreTheActionMembers() {
        WindowAccess w = inspect();
        // Takes the menu layout for granted because menuEntry checks it; only identity with the
        // action members matters here.
        const QList<QAction*> entries = window->menuBar()->actions().first()->menu()->actions();
        QCOMPARE(entries[0], w.newGameAction());
        QCOMPARE(entries[1], w.loadMapAction());
        QCOMPARE(entries[3], w.quitAction());
    }

    void quitActionEndsTheEventLoop() {
        // Queued with zero delay, so the trigger fires inside exec. Exec returning 0 means quit
        // ended the loop; if nothing quit the loop, exec would not return at all.
        QTimer::singleShot(0, inspect().quitAction(), &QAction::trigger);
        QCOMPARE(QApplication::exec(), 0);
    }

    void windowIconHasBothSizes() {
        const QIcon icon = window->windowIcon();
        const QList<QSize> sizes = icon.availableSizes();
        // With both sizes present, each pixmap below is drawn from the image added at that size.
        QVERIFY(sizes.contains(QSize(16, 16)));
        QVERIFY(sizes.contains(QSize(32, 32)));
        QCOMPARE(imageOf(icon, QSize(16, 16)), imageOf(":/res/tray.png"));
        QCOMPARE(imageOf(icon, QSize(32, 32)), imageOf(":/res/app.png"));
    }

    void opensLeftOfAndAboveTheScreenCentre() {
        const QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        // The whole screen geometry, not the available area, is the reference.
        const QRect area = screen->geometry();
        // The last pixel column and row count, not the one past them.
        const int lastColumn = area.x() + area.width() - 1;
        const int lastRow = area.y() + area.height() - 1;
        // For a 1920 by 1080 screen at the origin: last column 1919 and last row 1079 give the
        // centre (959, 539), so the window must sit at (839, 339).
        const QPoint centre((area.x() + lastColumn) / 2, (area.y() + lastRow) / 2);
        QCOMPARE(window->pos(), centre - QPoint(120, 200));
    }

    void drawingObjectIsWiredToTheBoard() {
        WindowAccess w = inspect();
        tav::gui::TAVQtGuiImpl* gui = w.gui();
        QVERIFY(gui);
        // The link is checked both ways: the drawing object holds the widget, and the widget holds
        // it through the interface pointer, so the comparison upcasts first.
        QCOMPARE(gui->widget, w.fieldWidget());
        QCOMPARE(w.fieldWidget()->gui, static_cast<tav::gui::ITAVGui*>(gui));
        QCOMPARE(gui->teamColors.size(), std::size_t(2));
        // Team 0 red and team 1 blue, the same colours as side A's and side B's name links.
        QCOMPARE(gui->teamColors.at(0), QColor(Qt::red));
        QCOMPARE(gui->teamColors.at(1), QColor(Qt::blue));
    }

    void showsTheBlankPosition() {
        WindowAccess w = inspect();
        QCOMPARE(w.aTimeLabel()->text(), QString("30.00"));
        QCOMPARE(w.aScoreLabel()->text(), QString("0"));
        QCOMPARE(w.bScoreLabel()->text(), QString("0"));
        QCOMPARE(w.bTimeLabel()->text(), QString("30.00"));
        // The blank board's counts differ from those of every built-in map, so this tells them
        // apart.
        QCOMPARE(heldCells(*w.gui()), blankBoardCells);
    }

    void firstPaintShowsTheBlankBoard() {
        WindowAccess w = inspect();
        // Installed before show so that the first paint is counted.
        PaintCounter counter;
        w.fieldWidget()->installEventFilter(&counter);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY(counter.paints > 0);

        // A lock left held by the refill would hang the next paint; fail instead.
        QVERIFY(w.gui()->mutex.tryLock());
        // Released at once, so the grab below does not find the lock still held by the test.
        w.gui()->mutex.unlock();
        const QImage shot = w.fieldWidget()->grab().toImage();
        // Squares are 25 pixels wide, so 25 * x + 12 lands near a square's middle; for example, x
        // = 3 samples pixel 87 in the square spanning 75 to 99.
        for (int x = 0; x < 8; ++x) {
            for (int y = 0; y < 8; ++y)
                QCOMPARE(QColor(shot.pixel(25 * x + 12, 25 * y + 12)), QColor(Qt::white));
        }
        // The corner pixel must be black, so a widget that painted nothing but white would fail.
        QCOMPARE(QColor(shot.pixel(0, 0)), QColor(Qt::black));
    }
};

// Provides main and creates the application that exec, the screen lookup and the window shows
// above need.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
