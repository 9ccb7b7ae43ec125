/*
 * Feeds positions to showPosition with a recording ITAVGui and checks the call sequence that comes
 * back. RecordingGui stores each call with the square and the number or team the cell reported.
 * verifyPicture checks the rules every picture must keep, and the slots add exact counts for the
 * built-in maps, raw byte boards, symbols no cell kind takes, and boards whose scan order meets
 * the kinds out of order. Positions come from readMap or from boardOf, which fills the board
 * straight from a byte array.
 */
#include "gui/itavgui.h"
#include "logic/show_position.h"
#include "test_support.h"

#include <QtTest>

#include <algorithm>
#include <set>
#include <vector>

using tav::Coord;
using tav::logic::Position;
using tav::logic::showPosition;

namespace {

// Call kinds in the order a picture must hand them over.
enum class Call { Begin, Star, Block, Empty, Number, Checker, End, Clear, Paint };

// One handed-over call; square and value keep their defaults for the bracket, clear and paint
// calls.
struct Recorded {
    Call call;
    Coord square;
    int value; // number or team; 0 for the other kinds
};

// Records every call with what the cell reported during the call; cells are gone afterwards.
class RecordingGui : public tav::gui::ITAVGui {
public:
    std::vector<Recorded> calls;

    void addStar(const tav::gui::Star& star) override { add(Call::Star, star.position()); }
    void addBlock(const tav::gui::Block& block) override { add(Call::Block, block.position()); }
    void addEmpty(const tav::gui::Empty& empty) override { add(Call::Empty, empty.position()); }
    void addNumber(const tav::gui::Number& number) override {
        add(Call::Number, number.position(), number.number());
    }
    void addChecker(const tav::gui::Checker& checker) override {
        add(Call::Checker, checker.position(), checker.team());
    }
    void clear() override { add(Call::Clear); }
    void paint() override { add(Call::Paint); }
    void beginUpdate() override { add(Call::Begin); }
    void endUpdate() override { add(Call::End); }

    // Keeps the calls of one kind in the order they were handed over.
    std::vector<Recorded> cells(Call kind) const {
        std::vector<Recorded> found;
        for (const Recorded& r : calls)
            if (r.call == kind)
                found.push_back(r);
        return found;
    }

private:
    void add(Call call, Coord square = {}, int value = 0) {
        calls.push_back({call, square, value});
    }
};

// "x,y x,y ..." for the squares of `cells`, in the order handed over.
QString squares(const std::vector<Recorded>& cells) {
    QStringList names;
    for (const Recorded& r : cells)
        names << QString("%1,%2").arg(r.square.x).arg(r.square.y);
    return names.join(' ');
}

// Numbers carry their digit and checkers their team in value, so one helper counts both.
int countValue(const std::vector<Recorded>& cells, int value) {
    return int(std::count_if(cells.begin(), cells.end(),
                             [value](const Recorded& r) { return r.value == value; }));
}

// The symbol a recorded cell stands for.
char symbolOf(const Recorded& r) {
    switch (r.call) {
    case Call::Star:
    case Call::Block:
        return '*';
    case Call::Empty:
        return '-';
    case Call::Number:
        // A number cell maps back to its digit, so it must sit on that digit's square.
        return char('0' + r.value);
    case Call::Checker:
        // Team 0 is A and team 1 is B; any other team gives '?' and fails the comparison unless
        // the square holds '?'.
        return r.value == 0 ? 'A' : r.value == 1 ? 'B' : '?';
    default:
        return '?';
    }
}

// What every picture must satisfy, whatever the board: one bracket around the cells, kinds in
// order, each kind in scan order, no square twice, and every cell true to its square's symbol.
void verifyPicture(const RecordingGui& gui, const Position& position) {
    const auto& calls = gui.calls;
    // Even a board with no cells still gets the Begin and End pair, so at least two calls are
    // needed.
    QVERIFY(calls.size() >= 2);
    QCOMPARE(int(calls.front().call), int(Call::Begin));
    QCOMPARE(int(calls.back().call), int(Call::End));
    std::set<Coord> seen;
    // Walks only the calls inside the bracket, starting at 1 so calls[i - 1] exists; for the first
    // cell that call is Begin, which passes the kind-order test.
    for (std::size_t i = 1; i + 1 < calls.size(); ++i) {
        const Recorded& r = calls[i];
        // Clear and Paint come after End in Call, so any of them inside the bracket fails here.
        QVERIFY2(r.call > Call::Begin && r.call < Call::End, "not an add call inside the bracket");
        const Recorded& before = calls[i - 1];
        // Within a run of one kind, squares must rise by Coord's ordering; at a change of kind,
        // the new kind must come later in Call.
        if (before.call == r.call)
            QVERIFY2(before.square < r.square, "a kind is not handed over in scan order");
        else
            QVERIFY2(before.call < r.call, "kinds are not handed over in order");
        QVERIFY2(seen.insert(r.square).second, "a square got two cells");
        // Stars and blocks both map to '*', so this checks the asterisk, while the per-type rows
        // check which kind it became.
        QCOMPARE(tav::logic::cellAt(position.board, r.square.x, r.square.y), symbolOf(r));
    }
}

Position boardOf(int gameType, const QByteArray& columns) {
    Position position;
    position.gameType = gameType;
    // Bytes are copied into the board in order from its first element; each caller passes exactly
    // 64.
    std::copy(columns.begin(), columns.end(), position.board.begin());
    return position;
}

} // namespace

class ShowPositionTest : public QObject {
    Q_OBJECT

private slots:
    void builtInMaps_data() {
        QTest::addColumn<int>("map");
        QTest::addColumn<int>("gameType");
        QTest::addColumn<QString>("stars");
        QTest::addColumn<QString>("blocks");
        QTest::addColumn<int>("empties");
        QTest::addColumn<int>("ones");
        QTest::addColumn<int>("twos");
        QTest::addColumn<int>("teamA");
        QTest::addColumn<int>("teamB");

        const QString mapTwoStars = "0,5 1,5 2,5 5,3 6,3 7,3";
        const QString mapThreeStars = "0,7 1,3 6,4 7,0";
        // Map 1's counts add to 64 (38 + 4 + 8 + 7 + 7); for maps 2 and 3 the counts plus the
        // listed asterisks make 64, so in type 1 rows those asterisks are the squares without a
        // call.
        QTest::newRow("map 1, type 1") << 1 << 1 << ""
                                       << "" << 38 << 4 << 8 << 7 << 7;
        QTest::newRow("map 2, type 2: asterisks are blocks")
            << 2 << 2 << "" << mapTwoStars << 50 << 0 << 0 << 4 << 4;
        QTest::newRow("map 3, type 3: asterisks are stars")
            << 3 << 3 << mapThreeStars << "" << 52 << 0 << 0 << 4 << 4;
        QTest::newRow("map 2, type 1: asterisks give no cell") << 2 << 1 << ""
                                                               << "" << 50 << 0 << 0 << 4 << 4;
        QTest::newRow("map 3, type 1: asterisks give no cell") << 3 << 1 << ""
                                                               << "" << 52 << 0 << 0 << 4 << 4;
        QTest::newRow("map 2, type 3: asterisks are stars")
            << 2 << 3 << mapTwoStars << "" << 50 << 0 << 0 << 4 << 4;
        QTest::newRow("map 3, type 2: asterisks are blocks")
            << 3 << 2 << "" << mapThreeStars << 52 << 0 << 0 << 4 << 4;
    }

    void builtInMaps() {
        QFETCH(int, map);
        QFETCH(int, gameType);

        // Read for a type that accepts every symbol, then shown as the row's type.
        Position position = tav::test::readMap(map, 3);
        position.gameType = gameType;
        RecordingGui gui;
        showPosition(position, gui);

        verifyPicture(gui, position);
        // Stops after a broken picture, since the counts below would only repeat that failure.
        if (QTest::currentTestFailed())
            return;
        QTEST(squares(gui.cells(Call::Star)), "stars");
        QTEST(squares(gui.cells(Call::Block)), "blocks");
        QTEST(int(gui.cells(Call::Empty).size()), "empties");
        const auto numbers = gui.cells(Call::Number);
        QTEST(countValue(numbers, 1), "ones");
        QTEST(countValue(numbers, 2), "twos");
        const auto checkers = gui.cells(Call::Checker);
        QTEST(countValue(checkers, 0), "teamA");
        QTEST(countValue(checkers, 1), "teamB");
    }

    void firstCheckerOfFirstMap() {
        const Position position = tav::test::readMap(1, 1);
        RecordingGui gui;
        showPosition(position, gui);

        const auto checkers = gui.cells(Call::Checker);
        QVERIFY(!checkers.empty());
        // Square 0,0 is the first checker in scan order on the first map, and it belongs to team
        // 1.
        QVERIFY(checkers.front().square == Coord({0, 0}));
        QCOMPARE(checkers.front().value, 1);
    }

    void allEmptyBoard() {
        const Position position = boardOf(1, QByteArray(64, '-'));
        RecordingGui gui;
        showPosition(position, gui);

        // 64 empty cells plus Begin and End.
        QCOMPARE(int(gui.calls.size()), 66);
        QCOMPARE(int(gui.cells(Call::Empty).size()), 64);
        verifyPicture(gui, position);
    }

    void boardWithoutCells() {
        const Position position = boardOf(1, QByteArray(64, '*'));
        RecordingGui gui;
        showPosition(position, gui);

        // Type 1 gives asterisks no cell, so only the bracket remains.
        QCOMPARE(int(gui.calls.size()), 2);
        verifyPicture(gui, position);
    }

    void symbolOutsideTheTable_data() {
        QTest::addColumn<char>("symbol");
        QTest::newRow("digit 3") << '3';
        QTest::newRow("digit 0") << '0';
        QTest::newRow("lowercase a") << 'a';
        QTest::newRow("nul") << '\0';
    }

    void symbolOutsideTheTable() {
        QFETCH(char, symbol);

        Position position = tav::test::readMap(1, 1);
        // On map 1 every square yields a cell, so replacing one with a symbol no kind takes leaves
        // exactly one square without a call.
        tav::logic::setCellAt(position.board, 3, 4, symbol);
        RecordingGui gui;
        showPosition(position, gui);

        // That square is skipped without error: 63 cells plus the bracket.
        QCOMPARE(int(gui.calls.size()), 2 + 63);
        verifyPicture(gui, position);
    }

    // Boards whose scan order meets the kinds backwards or interleaved.
    void kindOrder_data() {
        QTest::addColumn<int>("gameType");
        QTest::addColumn<QByteArray>("columns");
        // Six symbols repeated 11 times give 66 bytes, cut to 64; this pattern meets checkers
        // first and asterisks last, the reverse of the handover order.
        QTest::newRow("reversed, type 2") << 2 << QByteArray("BA21-*").repeated(11).left(64);
        QTest::newRow("reversed, type 3") << 3 << QByteArray("BA21-*").repeated(11).left(64);
        QTest::newRow("interleaved, type 3") << 3 << QByteArray("*A-1B2").repeated(11).left(64);
    }

    void kindOrder() {
        QFETCH(int, gameType);
        QFETCH(QByteArray, columns);

        const Position position = boardOf(gameType, columns);
        RecordingGui gui;
        showPosition(position, gui);

        // In types 2 and 3 every symbol yields a cell, so 64 cells plus the bracket.
        QCOMPARE(int(gui.calls.size()), 66);
        verifyPicture(gui, position);
    }
};

QTEST_GUILESS_MAIN(ShowPositionTest)
#include "show_position_test.moc"
