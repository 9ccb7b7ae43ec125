/*
 * Checks what the Qt drawing object paints into a board widget by grabbing the widget as an image
 * and testing its pixels. Each test fills the drawing object between beginUpdate and endUpdate
 * through add, then takes a shot, which paints the board: a 200 x 200 image of 8 x 8 squares of 25
 * pixels over a translucent blue background. The tests also read the drawing object's own cell
 * tables, team colour table and mutex, so it is held as TAVQtGuiImpl as well as through its
 * interface. init builds a fresh widget and drawing object for every test function and cleanup
 * tears them down, so no cells or colours carry over between tests.
 */
#include "gui/field_widget.h"
#include "gui/qt_gui.h"
#include "logic/cells.h"

#include <QImage>
#include <QPalette>
#include <QTest>

#include <memory>

using tav::Coord;
using tav::gui::TAVQtGuiImpl;
namespace cells = tav::logic;

namespace {

// Opacity, out of 255, of the blue laid over the window colour; the expected background is
// computed from it.
constexpr int backgroundAlpha = 96;

// The board's translucent blue over an opaque window colour, channel by channel.
QColor blendedBackground(const QColor& window) {
    // Plain alpha blending of one channel, rounded: with a window channel of 240, red gives
    // round(240 * 159 / 255) = round(149.6) = 150 and blue gives round((255 * 96 + 240 * 159) /
    // 255) = round(245.6) = 246.
    const auto mix = [](int over, int under) {
        return qRound((over * backgroundAlpha + under * (255 - backgroundAlpha)) / 255.0);
    };
    return QColor(mix(0, window.red()), mix(0, window.green()), mix(255, window.blue()));
}

// Allows one step per channel, since the painter's blend may round differently from
// blendedBackground; alpha is not compared.
bool near(QRgb pixel, const QColor& expected) {
    return qAbs(qRed(pixel) - expected.red()) <= 1 && qAbs(qGreen(pixel) - expected.green()) <= 1 &&
           qAbs(qBlue(pixel) - expected.blue()) <= 1;
}

// Cuts the 25 x 25 square of a board coordinate out of a shot; {3, 5} starts at pixel (75, 125).
QImage squareOf(const QImage& shot, Coord at) {
    return shot.copy(25 * at.x, 25 * at.y, 25, 25);
}

// Pixel (12, 12) of the square, its middle, where a checker's disc colour is sampled.
QRgb centreOf(const QImage& shot, Coord at) {
    return shot.pixel(25 * at.x + 12, 25 * at.y + 12);
}

// True only if all four one-pixel edges of the square, rows and columns 0 and 24, are exactly
// black.
bool outlineIsBlack(const QImage& square) {
    for (int i = 0; i < 25; ++i) {
        for (const QPoint& p : {QPoint(i, 0), QPoint(i, 24), QPoint(0, i), QPoint(24, i)}) {
            if (square.pixel(p) != qRgb(0, 0, 0))
                return false;
        }
    }
    return true;
}

// Counts the 23 x 23 pixels inside the outline that differ exactly from color; zero means a plain
// fill and anything more means a mark was drawn.
int interiorPixelsUnlike(const QImage& square, const QColor& color) {
    int count = 0;
    for (int x = 1; x < 24; ++x) {
        for (int y = 1; y < 24; ++y) {
            if (square.pixel(x, y) != color.rgb())
                ++count;
        }
    }
    return count;
}

// Chooses which add method add calls; it is declared as a metatype below so data rows can carry
// it.
enum class Kind { Star, Block, Empty, Number, Checker };

} // namespace

// QTest::addColumn and QFETCH need types that are not built in to be registered with the meta-type
// system.
Q_DECLARE_METATYPE(Coord)
Q_DECLARE_METATYPE(Kind)

// A board widget and its drawing object, wired the way the window wires them.
class BoardViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FieldWidget> widget;
    // Owns the drawing object; gui points at the same object, cast to its implementation type, and
    // owns nothing.
    std::unique_ptr<tav::gui::ITAVGui> drawing;
    TAVQtGuiImpl* gui = nullptr;

    // Grabbing renders the widget through its paint path; converting to RGB32 gives every shot one
    // format, so single pixels and whole images compare exactly.
    QImage shot() const { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // Recomputed from the widget's current palette, so it follows whatever window colour the
    // platform style gives.
    QColor background() const {
        return blendedBackground(widget->palette().color(QPalette::Window));
    }

    // Every pixel shows the translucent background.
    void verifyOnlyBackground(const QImage& image) const {
        QCOMPARE(image.size(), QSize(200, 200));
        const QColor expected = background();
        for (int x = 0; x < 200; ++x) {
            for (int y = 0; y < 200; ++y) {
                // Fails at the first pixel that is off by more than one in any channel, naming its
                // position and both colours.
                if (!near(image.pixel(x, y), expected))
                    QFAIL(qPrintable(QString("pixel (%1, %2) is %3, expected %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(QColor(image.pixel(x, y)).name(), expected.name())));
            }
        }
    }

    // value is the number for Number and the team for Checker; the other kinds ignore it.
    void add(Kind kind, Coord at, int value = 0) {
        switch (kind) {
        case Kind::Star:
            gui->addStar(cells::Star(at.x, at.y));
            break;
        case Kind::Block:
            gui->addBlock(cells::Block(at.x, at.y));
            break;
        case Kind::Empty:
            gui->addEmpty(cells::Empty(at.x, at.y));
            break;
        case Kind::Number:
            gui->addNumber(cells::Number(at.x, at.y, value));
            break;
        case Kind::Checker:
            gui->addChecker(cells::Checker(at.x, at.y, value));
            break;
        }
    }

private slots:
    void init() {
        widget = std::make_unique<FieldWidget>();
        drawing.reset(tav::gui::createQtGui());
        // A null cast means createQtGui returned another ITAVGui type, and every later line would
        // dereference null, so init stops here.
        gui = dynamic_cast<TAVQtGuiImpl*>(drawing.get());
        QVERIFY(gui);
        // Widget and drawing object point at each other; team 0 is red and team 1 blue in every
        // test unless the test changes the table.
        gui->widget = widget.get();
        gui->teamColors.insert({0, QColor(Qt::red)});
        gui->teamColors.insert({1, QColor(Qt::blue)});
        widget->gui = gui;
    }

    // The widget goes first, so at no point is a live widget left pointing at a destroyed drawing
    // object.
    void cleanup() {
        widget.reset();
        drawing.reset();
        gui = nullptr;
    }

    void freshDrawingObjectShowsOnlyBackground() { verifyOnlyBackground(shot()); }

    // With no drawing object the widget shows its plain window colour, not the blended background;
    // two opposite corners stand for the whole image.
    void widgetWithoutDrawingObjectShowsWindowColour() {
        widget->gui = nullptr;
        const QImage image = shot();
        const QColor window = widget->palette().color(QPalette::Window);
        QVERIFY(near(image.pixel(0, 0), window));
        QVERIFY(near(image.pixel(199, 199), window));
    }

    void squareCoversItsCoordinate_data() {
        QTest::addColumn<Coord>("at");
        QTest::newRow("origin in the top-left corner") << Coord{0, 0};
        QTest::newRow("last square ends at the widget's last pixel") << Coord{7, 7};
        QTest::newRow("x is the column and y the row, not swapped") << Coord{3, 5};
    }

    void squareCoversItsCoordinate() {
        QFETCH(Coord, at);
        gui->beginUpdate();
        add(Kind::Empty, at);
        gui->endUpdate();
        const QImage image = shot();

        const QImage square = squareOf(image, at);
        QVERIFY(outlineIsBlack(square));
        QCOMPARE(interiorPixelsUnlike(square, Qt::white), 0);

        // The square covers exactly its 25 x 25 pixels: its neighbours show the background.
        const int left = 25 * at.x, top = 25 * at.y;
        if (left > 0)
            QVERIFY(near(image.pixel(left - 1, top + 12), background()));
        if (top > 0)
            QVERIFY(near(image.pixel(left + 12, top - 1), background()));
        // For {7, 7}, left and top are 175, so the right and bottom checks are skipped: pixel 200
        // is past the image.
        if (left + 25 < 200)
            QVERIFY(near(image.pixel(left + 25, top + 12), background()));
        if (top + 25 < 200)
            QVERIFY(near(image.pixel(left + 12, top + 25), background()));
    }

    // A square that would start at pixel 200 or at -25 must leave every pixel of the widget
    // untouched.
    void squareOffTheBoardIsClippedAway_data() {
        QTest::addColumn<Coord>("at");
        QTest::newRow("right of the board") << Coord{8, 3};
        QTest::newRow("above the board") << Coord{2, -1};
    }

    void squareOffTheBoardIsClippedAway() {
        QFETCH(Coord, at);
        gui->beginUpdate();
        add(Kind::Block, at);
        gui->endUpdate();
        verifyOnlyBackground(shot());
    }

    void eachKindHasItsLook_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("value");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<bool>("marked");
        QTest::newRow("empty is a plain white square")
            << Kind::Empty << 0 << QColor(Qt::white) << false;
        QTest::newRow("block is a plain dark grey square")
            << Kind::Block << 0 << QColor(Qt::darkGray) << false;
        QTest::newRow("star is white with a black mark")
            << Kind::Star << 0 << QColor(Qt::white) << true;
        QTest::newRow("number is white with a digit")
            << Kind::Number << 1 << QColor(Qt::white) << true;
        QTest::newRow("checker is white with a disc")
            << Kind::Checker << 0 << QColor(Qt::white) << true;
    }

    void eachKindHasItsLook() {
        QFETCH(Kind, kind);
        QFETCH(int, value);
        QFETCH(QColor, fill);
        QFETCH(bool, marked);
        gui->beginUpdate();
        add(kind, {2, 2}, value);
        gui->endUpdate();

        // Pixels (1, 1) and (23, 23) are the first and last inside the outline, where each kind
        // shows its plain fill; marked says whether anything else was drawn inside.
        const QImage square = squareOf(shot(), {2, 2});
        QVERIFY(outlineIsBlack(square));
        QCOMPARE(square.pixel(1, 1), fill.rgb());
        QCOMPARE(square.pixel(23, 23), fill.rgb());
        QCOMPARE(interiorPixelsUnlike(square, fill) > 0, marked);
    }

    void checkerDiscHasItsTeamColour_data() {
        QTest::addColumn<int>("team");
        QTest::addColumn<QColor>("disc");
        QTest::newRow("team 0 is red") << 0 << QColor(Qt::red);
        QTest::newRow("team 1 is blue") << 1 << QColor(Qt::blue);
    }

    void checkerDiscHasItsTeamColour() {
        QFETCH(int, team);
        QFETCH(QColor, disc);
        gui->beginUpdate();
        add(Kind::Checker, {4, 1}, team);
        gui->endUpdate();
        // The centre must be the team's colour exactly, with no blending.
        QCOMPARE(centreOf(shot(), {4, 1}), disc.rgb());
    }

    // A colour changed in the table before the refill is the one painted, so the disc colour is
    // looked up in the table.
    void checkerColourComesFromTheTable() {
        gui->teamColors[1] = QColor(Qt::green);
        gui->beginUpdate();
        add(Kind::Checker, {0, 0}, 1);
        gui->endUpdate();
        QCOMPARE(centreOf(shot(), {0, 0}), QColor(Qt::green).rgb());
    }

    void checkerOfUnknownTeamGetsDefaultColour() {
        gui->beginUpdate();
        add(Kind::Checker, {6, 6}, 5);
        gui->endUpdate();
        const QImage image = shot();

        // A colourless disc is still drawn: a default colour paints opaque black.
        QCOMPARE(centreOf(image, {6, 6}), qRgb(0, 0, 0));
        // Painting leaves an entry for team 5 holding an invalid QColor, so the table grows from
        // two entries to three.
        QVERIFY(gui->teamColors.count(5) == 1);
        QVERIFY(!gui->teamColors.at(5).isValid());
        QCOMPARE(gui->teamColors.size(), std::size_t(3));
    }

    // 64 blocks must hide the background everywhere: every pixel is outline black or block grey,
    // so the squares tile the 200 x 200 widget without gaps.
    void fullBoardHidesTheBackground() {
        gui->beginUpdate();
        for (int x = 0; x < 8; ++x) {
            for (int y = 0; y < 8; ++y)
                add(Kind::Block, {x, y});
        }
        gui->endUpdate();
        const QImage image = shot();
        for (int x = 0; x < 200; ++x) {
            for (int y = 0; y < 200; ++y) {
                const QRgb pixel = image.pixel(x, y);
                if (pixel != qRgb(0, 0, 0) && pixel != QColor(Qt::darkGray).rgb())
                    QFAIL(qPrintable(QString("pixel (%1, %2) is not covered").arg(x).arg(y)));
            }
        }
    }

    void firstCellOnASquareStays_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::newRow("star") << Kind::Star << 0 << 0;
        QTest::newRow("number 1 is not replaced by 2") << Kind::Number << 1 << 2;
        QTest::newRow("red checker is not replaced by blue") << Kind::Checker << 0 << 1;
    }

    void firstCellOnASquareStays() {
        QFETCH(Kind, kind);
        QFETCH(int, first);
        QFETCH(int, second);
        gui->beginUpdate();
        add(kind, {1, 1}, first);
        gui->endUpdate();
        const QImage firstOnly = squareOf(shot(), {1, 1});

        // The second refill adds the first cell again and then another on the same square; the
        // square must match the first image and the tables must hold one cell, so the later cell
        // neither replaces nor joins the first.
        gui->beginUpdate();
        add(kind, {1, 1}, first);
        add(kind, {1, 1}, second);
        gui->endUpdate();
        QCOMPARE(squareOf(shot(), {1, 1}), firstOnly);
        // The three tables of the kinds these rows use, taken together.
        const std::size_t held = gui->stars.size() + gui->numbers.size() + gui->checkers.size();
        QCOMPARE(held, std::size_t(1));
    }

    void checkerLiesOnTopOfAStar() {
        gui->beginUpdate();
        // Handed over in the reverse of the drawing order, which must not matter.
        add(Kind::Checker, {5, 2}, 0);
        add(Kind::Star, {5, 2});
        gui->endUpdate();
        // Star and checker sit in separate tables, so both are kept; the red centre shows the
        // checker is drawn over the star.
        QCOMPARE(gui->stars.size(), std::size_t(1));
        QCOMPARE(gui->checkers.size(), std::size_t(1));
        QCOMPARE(centreOf(shot(), {5, 2}), QColor(Qt::red).rgb());
    }

    void numberOtherThanOneShowsTwo_data() {
        QTest::addColumn<int>("number");
        QTest::newRow("seven") << 7;
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -1;
    }

    void numberOtherThanOneShowsTwo() {
        QFETCH(int, number);
        gui->beginUpdate();
        // The 2 at {0, 0} is the reference; the square of every other value must be the same image
        // pixel for pixel.
        add(Kind::Number, {0, 0}, 2);
        add(Kind::Number, {1, 0}, number);
        gui->endUpdate();
        const QImage image = shot();
        QCOMPARE(squareOf(image, {1, 0}), squareOf(image, {0, 0}));
    }

    void numberOneAndTwoDiffer() {
        gui->beginUpdate();
        add(Kind::Number, {0, 0}, 1);
        add(Kind::Number, {1, 0}, 2);
        gui->endUpdate();
        const QImage image = shot();
        // Without this, a drawing that showed one glyph for every number would still pass
        // numberOtherThanOneShowsTwo.
        QVERIFY(squareOf(image, {0, 0}) != squareOf(image, {1, 0}));
    }

    void repaintWithoutRefillIsIdentical() {
        gui->beginUpdate();
        add(Kind::Star, {0, 7});
        add(Kind::Block, {1, 6});
        add(Kind::Empty, {2, 5});
        add(Kind::Number, {3, 4}, 1);
        add(Kind::Checker, {4, 3}, 1);
        // The checker of unknown team 5 is included, so a paint that adds a table entry must still
        // give an identical second image.
        add(Kind::Checker, {5, 2}, 5);
        gui->endUpdate();
        const QImage first = shot();
        QCOMPARE(shot(), first);
    }

    void emptyRefillLeavesOnlyBackground() {
        gui->beginUpdate();
        add(Kind::Star, {0, 0});
        add(Kind::Block, {1, 0});
        add(Kind::Empty, {2, 0});
        add(Kind::Number, {3, 0}, 2);
        add(Kind::Checker, {4, 0}, 0);
        gui->endUpdate();
        // The first shot paints once before the table is copied; the empty refill must then clear
        // every cell and leave the colours as they were.
        shot();
        const auto colorsBefore = gui->teamColors;

        gui->beginUpdate();
        gui->endUpdate();
        verifyOnlyBackground(shot());
        QVERIFY(gui->teamColors == colorsBefore);
    }

    // A lock left held by a paint or a refill would hang the next refill.
    void lockIsFreeAfterRefillAndPaint() {
        gui->beginUpdate();
        add(Kind::Empty, {0, 0});
        gui->endUpdate();
        // tryLock succeeds only if nobody holds the mutex; each success is undone at once so the
        // next step starts with it free.
        QVERIFY(gui->mutex.tryLock());
        gui->mutex.unlock();
        shot();
        QVERIFY(gui->mutex.tryLock());
        gui->mutex.unlock();
    }

    // The caller's cells are gone before the paint; the drawing object drew from its copies.
    void cellsAreCopiedOnAdd() {
        gui->beginUpdate();
        {
            const cells::Checker checker(3, 3, 1);
            gui->addChecker(checker);
            const cells::Number number(4, 4, 1);
            gui->addNumber(number);
        }
        gui->endUpdate();
        // Stored cells are reached by coordinate through a pointer and still hold the team and
        // number the caller gave.
        QCOMPARE(gui->checkers.at({3, 3})->team(), 1);
        QCOMPARE(gui->numbers.at({4, 4})->number(), 1);
        QCOMPARE(centreOf(shot(), {3, 3}), QColor(Qt::blue).rgb());
    }
};

// QTEST_MAIN builds a QApplication, which the widget and its grab need.
QTEST_MAIN(BoardViewTest)
#include "board_view_test.moc"
