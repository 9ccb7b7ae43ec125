// Depth and time budget, the NegaScout search and the move Go plays.
#include "player_harness.h"

namespace {

// Every search here starts with the window from -Win to Win. A side that cannot move scores near
// -Win, as scoresNodeWithoutMoveAsLoss shows with 7 - Win.
const int Win = 1000000000;

// Searches the loaded position for the side the file names with no time limit.
int searchWithoutTimeLimit(int depth, T_MoveList* best) {
    // A budget of 1e9 seconds never runs out, and ResetClock starts timing from now. NodeCount is
    // cleared so each test reads the nodes of this search alone.
    ArmageddonClock = 1e9;
    ResetClock();
    NodeCount = 0;
    return NegaScout(depth, -Win, Win, best);
}

std::string withStep(const std::string& map, const char* firstLine) {
    // Swaps the first line for firstLine and keeps everything from the first CR on: withStep(map,
    // "A 61 U") keeps "\r\n0 30.0..." after the new header.
    return firstLine + map.substr(map.find('\r'));
}

} // namespace

class PlayerSearchTest : public QObject {
    Q_OBJECT

private slots:
    void depthFollowsCheckers_data();
    void depthFollowsCheckers();
    void budgetFollowsStep_data();
    void budgetFollowsStep();
    void searchesFirstMap();
    void searchLeavesPositionAsFound();
    void playsImmediateWin();
    void scoresNodeWithoutMoveAsLoss();
    void playsFirstMoveWhenRootGetsNone_data();
    void playsFirstMoveWhenRootGetsNone();
    void searchesPastStep60();
    void shortensNodesPastTwoThirdsOfBudget();
};

// Each pair is a total of checkers on the board and the depth SearchDepth must give for it.
// Neighbouring rows mark the edges of each band: 10 gives 7 while 11 gives 6, and from 45 up the
// depth is 0 or less.
void PlayerSearchTest::depthFollowsCheckers_data() {
    QTest::addColumn<int>("checkers");
    QTest::addColumn<int>("depth");
    const int rows[][2] = {{4, 8},  {5, 7},  {10, 7}, {11, 6}, {16, 6}, {17, 5}, {21, 5},
                           {22, 4}, {27, 4}, {28, 3}, {44, 1}, {45, 0}, {64, -2}};
    for (const auto& row : rows)
        QTest::addRow("%d checkers", row[0]) << row[0] << row[1];
}

void PlayerSearchTest::depthFollowsCheckers() {
    QFETCH(int, checkers);
    QFETCH(int, depth);
    // The total is split between the sides, so 11 becomes ASize 5 and BSize 6.
    ASize = checkers / 2;
    BSize = checkers - ASize;
    QCOMPARE(SearchDepth(), depth);
}

// Each pair is a step and the budget in seconds for a 30-second clock. The budget is 1.5 up to
// step 10, 2 up to 20, 3 up to 40 and 6 beyond, and step 0 falls into the first band.
void PlayerSearchTest::budgetFollowsStep_data() {
    QTest::addColumn<int>("step");
    QTest::addColumn<double>("budget");
    const double rows[][2] = {{1, 1.5}, {10, 1.5}, {11, 2}, {20, 2}, {21, 3},
                              {40, 3},  {41, 6},   {60, 6}, {61, 6}, {0, 1.5}};
    for (const auto& row : rows)
        QTest::addRow("step %d", static_cast<int>(row[0])) << static_cast<int>(row[0]) << row[1];
}

void PlayerSearchTest::budgetFollowsStep() {
    QFETCH(int, step);
    QFETCH(double, budget);
    // Every expected budget is exact in binary, so plain equality is asked for.
    QCOMPARE(TimeBudget(step, 30), budget);
}

// The node count pins down the whole search: move order, pruning, re-searches and evaluation.
void PlayerSearchTest::searchesFirstMap() {
    // The first map's 14 checkers lie in the 11 to 16 band, which gives depth 6.
    QCOMPARE(harness::load(harness::firstMap()), std::string());
    QCOMPARE(SearchDepth(), 6);
    T_MoveList best;
    QCOMPARE(searchWithoutTimeLimit(SearchDepth(), &best), 0);
    QCOMPARE(NodeCount, std::uint64_t(109723));
    // The target square (8,7) holds a '2' on the first map.
    QCOMPARE(harness::moveText(best), QString("(6,8)->(8,7) 2"));
}

void PlayerSearchTest::searchLeavesPositionAsFound() {
    // A fixed seed gives the same 30 positions on every run, each built with two draws from 2 to 8
    // among its arguments.
    std::mt19937 random(5);
    for (int round = 0; round < 30; ++round) {
        QCOMPARE(harness::load(harness::randomPosition(random, 2 + static_cast<int>(random() % 7),
                                                       2 + static_cast<int>(random() % 7), 8)),
                 std::string());
        const harness::Snapshot before = harness::Snapshot::take();
        T_MoveList best;
        // A depth of 3 keeps each search short, and its score is not checked.
        searchWithoutTimeLimit(3, &best);
        // Every move the search made must be unmade: the snapshot, the winner, the move stack and
        // LineUps all end as they began.
        QVERIFY(harness::Snapshot::take() == before);
        QCOMPARE(Winner, 'U');
        QCOMPARE(MoveStackTop, 0);
        QCOMPARE(LineUps.size(), std::size_t(1));
    }
}

void PlayerSearchTest::playsImmediateWin() {
    // (3,8) to (1,7) is the only move that lines side A up.
    QCOMPARE(harness::load(harness::positionText('A', 11,
                                                 {"A-------", "A-----B-", "--------", "-------B",
                                                  "-----B--", "--------", "--------", "--A-----"})),
             std::string());
    ResetClock();
    // Go plays one move within the budget its step gives and updates the header values: step 11
    // becomes 12, and side A, now lined up, is the winner.
    Go();
    QCOMPARE(Field[3][8], '-');
    QCOMPARE(Field[1][7], 'A');
    QCOMPARE(Winner, 'A');
    QCOMPARE(Ply, 12);
    QCOMPARE(AScore, 3);
    QCOMPARE(BScore, 0);
    std::ostringstream out;
    WritePosition(out);
    const QStringList lines = QString::fromStdString(out.str()).split("\r\n");
    // The file is written for side B at step 12 with winner A. B's untouched time is written as
    // 30, while A's time after its score depends on how long Go took.
    QCOMPARE(lines.value(0), QString("B 12 A"));
    QVERIFY(lines.value(1).startsWith("3 "));
    QCOMPARE(lines.value(2), QString("0 30"));
}

void PlayerSearchTest::scoresNodeWithoutMoveAsLoss() {
    QCOMPARE(harness::load(harness::positionText('A', 7,
                                                 {"A-------", "--------", "---A----", "--------",
                                                  "--------", "--------", "--------", "-------A"})),
             std::string());
    // Side B, to move in the searched node, has no checker and so no move: it has lost.
    Current = 'A';
    ArmageddonClock = 1e9;
    ResetClock();
    // Without a move the score is a loss close to -Win. nullptr is accepted as best, and Current
    // is 'A' again afterwards.
    QCOMPARE(NegaScout(2, -Win, Win, nullptr), 7 - Win);
    QCOMPARE(Current, 'A');
}

// Two roots where Go gets no move from the search. A's clock at -1 spends the budget before the
// search starts, and 48 checkers bring the depth below 1.
void PlayerSearchTest::playsFirstMoveWhenRootGetsNone_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("step");
    const std::string map = harness::firstMap();
    QTest::newRow("clock overdrawn: budget spent on entry")
        << QString::fromStdString(map).replace("0 30.0\r\n0 30.0", "0 -1\r\n0 30.0") << 1;
    const char* a = "AAAAAAAA";
    const char* b = "BBBBBBBB";
    const char* none = "--------";
    QTest::newRow("48 checkers: depth below 1")
        << QString::fromStdString(harness::positionText('A', 3, {a, a, a, none, none, b, b, b}))
        << 3;
}

void PlayerSearchTest::playsFirstMoveWhenRootGetsNone() {
    QFETCH(QString, text);
    QFETCH(int, step);
    QCOMPARE(harness::load(text.toStdString()), std::string());
    // The first move generated for the side to move is read after one load. The position is then
    // loaded again, so Go starts from a fresh load.
    const T_MoveList first = *harness::movesOfSideToMove();

    QCOMPARE(harness::load(text.toStdString()), std::string());
    NodeCount = 0;
    ResetClock();
    Go();
    // Only the root was counted, and the move Go played is that first move, from (x_from, y_from)
    // to (x_to, y_to).
    QCOMPARE(NodeCount, std::uint64_t(1));
    QCOMPARE(Field[first.x_from][first.y_from], '-');
    QCOMPARE(Field[first.x_to][first.y_to], 'A');
    QCOMPARE(Ply, step + 1);
}

void PlayerSearchTest::searchesPastStep60() {
    // Step 61 lies past every band and still gets 6 seconds: the search runs, and the step
    // advances to 62.
    QCOMPARE(harness::load(withStep(harness::firstMap(), "A 61 U")), std::string());
    NodeCount = 0;
    ResetClock();
    Go();
    QCOMPARE(ArmageddonClock, 6.0);
    QVERIFY(NodeCount > 1);
    QCOMPARE(Ply, 62);
}

void PlayerSearchTest::shortensNodesPastTwoThirdsOfBudget() {
    QCOMPARE(harness::load(harness::firstMap()), std::string());
    // A depth-1 search without a time limit gives the reference score and node count.
    const int oneDeep = searchWithoutTimeLimit(1, nullptr);
    const std::uint64_t oneDeepNodes = NodeCount;

    // 1000 s gone of 1400: past two thirds, so a search two deep sees one ply.
    ResetClock();
    // Moving StartTime 1000 seconds back makes the clock read 1000 seconds gone at once. Against
    // 1400 that is 71%, past the two thirds at about 933.
    StartTime -= std::chrono::seconds(1000);
    ArmageddonClock = 1400;
    NodeCount = 0;
    ShortenedNodes = 0;
    QCOMPARE(NegaScout(2, -Win, Win, nullptr), oneDeep);
    QCOMPARE(NodeCount, oneDeepNodes);
    // Every counted node was shortened by a ply, so depth 2 walks the depth-1 tree node for node.
    QCOMPARE(ShortenedNodes, NodeCount);

    // Past the whole budget the root itself is only evaluated.
    ResetClock();
    StartTime -= std::chrono::seconds(1000);
    // 1000 seconds gone of a 900-second budget leaves nothing.
    ArmageddonClock = 900;
    NodeCount = 0;
    Current = Me;
    // The root's own evaluation, taken with Current set to Me, is what NegaScout must return once
    // Current is set back to the other side.
    const int evaluation = Evaluate();
    Current = Other(Me);
    QCOMPARE(NegaScout(6, -Win, Win, nullptr), evaluation);
    QCOMPARE(NodeCount, std::uint64_t(1));
}

// Generates main() without an application object; the moc include supplies the meta-object code.
QTEST_APPLESS_MAIN(PlayerSearchTest)
#include "player_search_test.moc"
