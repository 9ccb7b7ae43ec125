/*
 * Tests how the window shows one entry of the game history on the board and in the clock and score
 * labels. reloadGUI picks the entry by row number and reloadGUIMod by a log-list model index. Each
 * slot gets a fresh Window and ModalBoxAnswerer from init(), and the result is read back as a
 * Picture of label texts and held board cells. Three sample entries, each on its own built-in map
 * with its own clocks and scores, let each check tell which entry is shown. The cases cover an
 * empty history, out-of-range rows that warn and fall back to the newest entry, locale formatting,
 * choosing and clicking log rows, resetting, and an immediate repaint.
 */
#include "gui/field_widget.h"
#include "gui/qt_gui.h"
#include "modal_box_answerer.h"
#include "paint_counter.h"
#include "shown_positions.h"
#include "window_access.h"

#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <limits>
#include <memory>

namespace {

// What the window shows of a position: the four clock and score labels and the board's cells.
struct Picture {
    QStringList labels; // side A clock, side A score, side B score, side B clock
    CellCounts cells;

    // Equality lets QCOMPARE compare whole pictures, and the toString overload below prints both
    // pictures when they differ.
    friend bool operator==(const Picture& a, const Picture& b) {
        return a.labels == b.labels && a.cells == b.cells;
    }
};

// The returned C string is allocated by QTest::toString and freed by QtTest after printing.
char* toString(const Picture& picture) {
    return QTest::toString(picture.labels.join(" | ") + " / " + describe(picture.cells));
}

// Three entries of a game, each with its own board, clocks and scores, so that the picture
// tells which one is shown.
struct SampleEntry {
    int map;
    double timeA;
    double timeB;
    int scoreA;
    int scoreB;
    Picture picture;
};

// No two pictures are equal, so a wrong entry on screen always fails. Clocks print with two
// decimals, so 28.5 becomes "28.50".
const SampleEntry sampleEntries[] = {
    {1, 29.75, 28.5, 0, 1, {{"29.75", "0", "1", "28.50"}, knightMapCells}},
    {2, 27.25, 26.0, 2, 3, {{"27.25", "2", "3", "26.00"}, stepMapCells}},
    {3, 25.5, 24.75, 4, 5, {{"25.50", "4", "5", "24.75"}, freeMapCells}},
};

// This is the picture expected whenever the history is empty: full clocks, zero scores and the
// blank board.
const Picture blankPicture{{"30.00", "0", "0", "30.00"}, blankBoardCells};

// Compared verbatim with the text of the warning box.
const QString historyWarning = "Tried to show \"after history\"-moment.Showing last instead.";

// The board comes from the built-in map, and its clocks and scores are then overwritten from the
// sample.
tav::logic::Position sampleEntry(int index) {
    const SampleEntry& sample = sampleEntries[index];
    tav::logic::Position position = builtInMap(sample.map);
    position.timeA = sample.timeA;
    position.timeB = sample.timeB;
    position.scoreA = sample.scoreA;
    position.scoreB = sample.scoreB;
    return position;
}

} // namespace

// Showing one entry of the game history on the board and in the clock and score labels.
class HistoryViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Window> window;
    // Records each modal box it answers in seen(). Its whileOpen hook is set by a test that needs
    // to look at the window while a box is up.
    std::unique_ptr<ModalBoxAnswerer> answerer;

    WindowAccess inspect() { return WindowAccess{*window}; }

    // The labels are read in the same order as Picture::labels.
    Picture shown() {
        WindowAccess w = inspect();
        return {{w.aTimeLabel()->text(), w.aScoreLabel()->text(), w.bScoreLabel()->text(),
                 w.bTimeLabel()->text()},
                heldCells(*w.gui())};
    }

    // This fills the history directly and leaves the log untouched, so entry i has picture i.
    void fillHistory() {
        auto& history = inspect().history();
        for (int i = 0; i < 3; ++i)
            history.push_back(sampleEntry(i));
    }

    // One log row per history entry, as the turn cycle keeps them.
    void fillLog() {
        // Log row i names history entry i, which is what the row and index tests rely on.
        for (const QString& row : {"0. ... start", "1. f7e5", "1. ... c8d6"})
            inspect().logList()->addItem(row);
    }

    static const Picture& pictureOf(int entry) { return sampleEntries[entry].picture; }

    void verifyHistoryWarning() {
        QCOMPARE(answerer->seen().size(), std::size_t(1));
        const ModalBoxAnswerer::SeenBox& box = answerer->seen().front();
        QVERIFY(box.isMessageBox);
        QCOMPARE(box.parent, window.get());
        QCOMPARE(box.title, QString("Error"));
        QCOMPARE(box.text, historyWarning);
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    }

private slots:
    // A fresh window for every slot and data row, so that history, log, labels and
    // locale-formatted texts never carry over.
    void init() {
        window = std::make_unique<Window>();
        answerer = std::make_unique<ModalBoxAnswerer>();
    }

    void cleanup() {
        answerer.reset();
        window.reset();
    }

    // Even row numbers that warn when entries exist must show the blank picture without a box
    // while the history is empty.
    void emptyHistoryShowsBlankWithoutBox_data() {
        QTest::addColumn<int>("showStep");
        QTest::newRow("newest of nothing") << -1;
        QTest::newRow("first row of nothing is no error") << 0;
        QTest::newRow("row far beyond nothing is no error") << 7;
        QTest::newRow("other negative row is no error") << -2;
    }

    void emptyHistoryShowsBlankWithoutBox() {
        QFETCH(int, showStep);
        WindowAccess w = inspect();
        // Something else on the board first, so that a skipped refill shows.
        w.history().push_back(sampleEntry(0));
        // −1 names the newest entry, here the only one.
        w.reloadGUI(-1);
        QCOMPARE(shown(), pictureOf(0));

        w.history().clear();
        w.reloadGUI(showStep);
        QCOMPARE(answerer->seen().size(), std::size_t(0));
        QCOMPARE(shown(), blankPicture);
    }

    // With three entries, rows 0 to 2 show their own entry and −1 shows the newest. Any other row,
    // above 2 or below −1 down to INT_MIN, warns and then shows the newest.
    void entryChosenByRow_data() {
        QTest::addColumn<int>("showStep");
        QTest::addColumn<int>("shownEntry");
        QTest::addColumn<bool>("warned");
        QTest::newRow("-1 is the newest entry") << -1 << 2 << false;
        QTest::newRow("first entry with its own clocks and scores") << 0 << 0 << false;
        QTest::newRow("middle entry") << 1 << 1 << false;
        QTest::newRow("last row by number") << 2 << 2 << false;
        QTest::newRow("one past the end warns, shows the newest") << 3 << 2 << true;
        QTest::newRow("far beyond the end warns, shows the newest") << 100 << 2 << true;
        QTest::newRow("other negative row counts as beyond the end") << -2 << 2 << true;
        QTest::newRow("most negative row counts as beyond the end")
            << std::numeric_limits<int>::min() << 2 << true;
    }

    void entryChosenByRow() {
        QFETCH(int, showStep);
        QFETCH(int, shownEntry);
        QFETCH(bool, warned);
        WindowAccess w = inspect();
        fillHistory();

        // The box interrupts before anything changes: the previous picture stays, and the
        // drawing lock must be free or any repaint behind the box would hang.
        Picture behindBox;
        bool lockFreeBehindBox = false;
        answerer->whileOpen = [&] {
            behindBox = shown();
            // tryLock rather than lock, so a held mutex fails the test instead of hanging it; the
            // mutex is released at once so the refill can take it.
            lockFreeBehindBox = w.gui()->mutex.tryLock();
            if (lockFreeBehindBox)
                w.gui()->mutex.unlock();
        };

        w.reloadGUI(showStep);
        if (warned) {
            verifyHistoryWarning();
            // A failed QCOMPARE inside the helper returns only from the helper. The slot therefore
            // checks again before it compares state seen behind a box that may never have come up.
            if (QTest::currentTestFailed())
                return;
            // The window is fresh, so the box comes up before anything is drawn and the blank
            // picture is what stands behind it.
            QCOMPARE(behindBox, blankPicture);
            QVERIFY(lockFreeBehindBox);
        } else {
            QCOMPARE(answerer->seen().size(), std::size_t(0));
        }
        QCOMPARE(shown(), pictureOf(shownEntry));
        // Showing an entry, even after a warning, leaves all three entries in the history.
        QCOMPARE(w.history().size(), std::size_t(3));
    }

    // Every row expects the C locale's form: two decimals for clocks, plain integers for scores, a
    // full stop, and no digit grouping, even under a German default locale.
    void labelTexts_data() {
        QTest::addColumn<double>("time");
        QTest::addColumn<int>("score");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("timeText");
        QTest::addColumn<QString>("scoreText");
        const QLocale c = QLocale::c();
        const QLocale german(QLocale::German, QLocale::Germany);
        QTest::newRow("time rounds to two decimals") << 12.3456 << 3 << c << "12.35"
                                                     << "3";
        QTest::newRow("whole seconds get two zero decimals") << 7.0 << 0 << c << "7.00"
                                                             << "0";
        QTest::newRow("negative time keeps its sign") << -0.5 << 2 << c << "-0.50"
                                                      << "2";
        QTest::newRow("German locale keeps the full stop") << 12.3456 << 3 << german << "12.35"
                                                           << "3";
        QTest::newRow("German locale groups no digits") << 1234.5 << 1234 << german << "1234.50"
                                                        << "1234";
    }

    void labelTexts() {
        QFETCH(double, time);
        QFETCH(int, score);
        QFETCH(QLocale, locale);
        QFETCH(QString, timeText);
        QFETCH(QString, scoreText);
        // `previous` holds the default locale before it changes. The guard restores it even when a
        // QCOMPARE returns early, so later slots keep their locale.
        const QLocale previous;
        QLocale::setDefault(locale);
        const auto restoreLocale = qScopeGuard([&] { QLocale::setDefault(previous); });

        WindowAccess w = inspect();
        tav::logic::Position position = sampleEntry(0);
        // Both sides get the same value, so one expected text serves both clocks and both scores.
        position.timeA = position.timeB = time;
        position.scoreA = position.scoreB = score;
        w.history().push_back(position);
        w.reloadGUI(-1);
        QCOMPARE(shown().labels, QStringList({timeText, scoreText, scoreText, timeText}));
    }

    void boardHoldsTheShownPosition() {
        WindowAccess w = inspect();
        w.history().push_back(sampleEntry(0));
        w.reloadGUI(-1);
        const tav::gui::TAVQtGuiImpl& gui = *w.gui();
        QCOMPARE(heldCells(gui), knightMapCells);

        // The front entry is the one just shown, since it is the only entry.
        const tav::logic::Board& board = w.history().front().board;
        // Each checker's team must follow the board letter: 'A' means team 0, and any other letter
        // means team 1 and must be 'B'.
        for (const auto& [at, checker] : gui.checkers) {
            const char symbol = tav::logic::cellAt(board, at.x, at.y);
            QCOMPARE(checker->team(), symbol == 'A' ? 0 : 1);
            QVERIFY(symbol == 'A' || symbol == 'B');
        }
        // The number widget and the cell are compared as text, so each cell holds its number as a
        // single character.
        for (const auto& [at, number] : gui.numbers)
            QCOMPARE(QString::number(number->number()),
                     QString(QChar(tav::logic::cellAt(board, at.x, at.y))));
        for (const auto& [at, empty] : gui.empties)
            QCOMPARE(tav::logic::cellAt(board, at.x, at.y), '-');
    }

    void modelIndexNamesTheEntry_data() {
        QTest::addColumn<int>("row"); // -1: an invalid index
        QTest::addColumn<int>("shownEntry");
        QTest::newRow("start row shows the first entry") << 0 << 0;
        QTest::newRow("middle row") << 1 << 1;
        QTest::newRow("last row") << 2 << 2;
        QTest::newRow("invalid index names the newest entry") << -1 << 2;
    }

    void modelIndexNamesTheEntry() {
        QFETCH(int, row);
        QFETCH(int, shownEntry);
        WindowAccess w = inspect();
        fillHistory();
        fillLog();
        // An invalid index, as when no row is chosen, must name the newest entry, just as −1 does.
        const QModelIndex index = row < 0 ? QModelIndex() : w.logList()->model()->index(row, 0);
        w.reloadGUIMod(index);
        QCOMPARE(answerer->seen().size(), std::size_t(0));
        QCOMPARE(shown(), pictureOf(shownEntry));
    }

    void choosingCurrentRowShowsItsEntry() {
        WindowAccess w = inspect();
        fillHistory();
        fillLog();
        // Only the current row changes here, with no reload call, so the picture must follow the
        // log's selection by itself.
        w.logList()->setCurrentRow(1);
        QCOMPARE(shown(), pictureOf(1));
        w.logList()->setCurrentRow(0);
        QCOMPARE(shown(), pictureOf(0));
        QCOMPARE(answerer->seen().size(), std::size_t(0));
    }

    void clickingRowShowsItsEntry() {
        WindowAccess w = inspect();
        window->show();
        // Real mouse clicks need the window mapped on screen, hence the wait for exposure.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        fillHistory();
        fillLog();
        QListWidget* log = w.logList();
        // Clicks the centre of the row's rectangle, given in viewport coordinates.
        const auto click = [log](int row) {
            QTest::mouseClick(log->viewport(), Qt::LeftButton, {},
                              log->visualItemRect(log->item(row)).center());
        };

        click(1);
        QCOMPARE(log->currentRow(), 1);
        QCOMPARE(shown(), pictureOf(1));

        // The turn cycle brings the newest entry back without moving the selection.
        w.reloadGUI(-1);
        QCOMPARE(shown(), pictureOf(2));
        QCOMPARE(log->currentRow(), 1);

        // A click on the row that is already current still shows it again.
        click(1);
        QCOMPARE(shown(), pictureOf(1));

        click(0);
        QCOMPARE(shown(), pictureOf(0));
        QCOMPARE(answerer->seen().size(), std::size_t(0));
    }

    void resetShowsBlankAndEmptiesTheLog_data() {
        QTest::addColumn<int>("currentRow");
        QTest::newRow("no row current") << -1;
        QTest::newRow("an earlier row current") << 1;
        QTest::newRow("last row current") << 2;
    }

    void resetShowsBlankAndEmptiesTheLog() {
        QFETCH(int, currentRow);
        WindowAccess w = inspect();
        fillHistory();
        fillLog();
        // The window is first put in the state a finished game leaves it in, so that every
        // expectation after resetGUI reflects a real change.
        w.logList()->setCurrentRow(currentRow);
        w.resultLabel()->setText("Draw game!");
        w.resultLabel()->show();
        w.playButton()->setText("Pause");
        w.playButton()->setEnabled(true);

        w.resetGUI();
        QCOMPARE(answerer->seen().size(), std::size_t(0));
        QVERIFY(w.history().empty());
        QCOMPARE(w.logList()->count(), 0);
        QCOMPARE(w.logList()->currentRow(), -1);
        QCOMPARE(shown(), blankPicture);
        QCOMPARE(w.playButton()->text(), QString("Play"));
        QVERIFY(!w.playButton()->isEnabled());
        QVERIFY(w.resultLabel()->isHidden());
        QCOMPARE(w.logList()->height(), w.fieldWidget()->height());
        // A minimum and maximum equal to the current size leave the window fixed at that size
        // after the reset.
        QCOMPARE(window->minimumSize(), window->size());
        QCOMPARE(window->maximumSize(), window->size());
    }

    void shownBoardRepaintsAtOnce() {
        WindowAccess w = inspect();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        fillHistory();
        // The filter is installed before the reload, so it counts only paints that the reload
        // itself causes, with no wait for the event loop.
        PaintCounter counter;
        w.fieldWidget()->installEventFilter(&counter);

        w.reloadGUI(0);
        QVERIFY(counter.paints > 0);
        // With updates disabled, later changes to the field widget would not be drawn.
        QVERIFY(w.fieldWidget()->updatesEnabled());
        // A lock left held by the refill would hang the next paint; fail instead.
        QVERIFY(w.gui()->mutex.tryLock());
        w.gui()->mutex.unlock();

        // grab() renders the widget into an image. Each cell is taken as 25 pixels square, and the
        // pixel 12 in from the cell's corner is its centre: red for team 0, blue for the other
        // team, white for an empty cell.
        const QImage shot = w.fieldWidget()->grab().toImage();
        const auto centreOf = [&shot](tav::Coord at) {
            return QColor(shot.pixel(25 * at.x + 12, 25 * at.y + 12));
        };
        const tav::gui::TAVQtGuiImpl& gui = *w.gui();
        for (const auto& [at, checker] : gui.checkers)
            QCOMPARE(centreOf(at), QColor(checker->team() == 0 ? Qt::red : Qt::blue));
        for (const auto& [at, empty] : gui.empties)
            QCOMPARE(centreOf(at), QColor(Qt::white));
    }
};

QTEST_MAIN(HistoryViewTest)
#include "history_view_test.moc"
