// Move generation and order, the line-up estimate, and making and taking back moves.
#include "player_harness.h"

namespace {

// Current's moves by the plain rules: the army in list order, the knight steps in table order,
// then the quicksort over whole moves.
std::vector<T_MoveList> movesByRules() {
    std::vector<T_MoveList> moves;
    for (T_KnightList* knight = Current == 'A' ? AArmy : BArmy; knight; knight = knight->Next) {
        // Alive is part of the loop condition, so a captured checker still in the list gives no
        // moves.
        for (int run = 0; knight->Alive && run < 8; ++run) {
            const int x = knight->x + x_run[run];
            const int y = knight->y + y_run[run];
            // Off-board targets and own checkers are skipped; empty cells, number cells and enemy
            // checkers are all moves.
            if (x < 1 || x > 8 || y < 1 || y > 8 || Field[x][y] == Current)
                continue;
            T_MoveList move;
            move.x_from = knight->x;
            move.y_from = knight->y;
            move.x_to = x;
            move.y_to = y;
            move.Hero = knight;
            // A capture ranks with a '2' cell at 2, a '1' cell gives 1 and anything else 0.
            move.Awesomeness = Field[x][y] == '2' || Field[x][y] == Other(Current) ? 2
                               : Field[x][y] == '1'                                ? 1
                                                                                   : 0;
            moves.push_back(move);
        }
    }
    // An empty list is not sorted, since its range would be 0 to -1.
    if (!moves.empty())
        QSort(moves.data(), 0, static_cast<int>(moves.size()) - 1);
    return moves;
}

QStringList texts(const std::vector<T_MoveList>& moves) {
    QStringList list;
    for (const T_MoveList& move : moves)
        list << harness::moveText(move);
    return list;
}

// Makes and takes back every move of Current, one level deeper too, checking what each made
// move must leave and that taking it back restores everything.
void checkMakeAndUnmake(int levels) {
    // The snapshot and stack mark are taken before generating, so each take-back is compared with
    // the untouched position and the stack is emptied again at the end.
    const harness::Snapshot before = harness::Snapshot::take();
    const int mark = MoveStackTop;
    T_MoveList* moves = GenerateMoves();
    for (T_MoveList* move = moves; move; move = Proceed(move)) {
        MakeMove(move);
        // After each move the incremental counts must match a recount of Field, and both stored
        // line-up estimates must match the definition.
        QVERIFY2(harness::countsAgreeWithField(), qPrintable(harness::moveText(*move)));
        QCOMPARE(A_TheEndIsNigh, harness::estimateByDefinition(ACol, ARow, ANum));
        QCOMPARE(B_TheEndIsNigh, harness::estimateByDefinition(BCol, BRow, BNum));
        // Only an undecided game goes deeper. Current is flipped by hand for the replies and back
        // again, so each take-back happens with the side that made the move.
        if (levels > 1 && Winner == 'U') {
            Current = Other(Current);
            checkMakeAndUnmake(levels - 1);
            Current = Other(Current);
        }
        UnmakeMove(move);
        // Taking back a move that ended the game must set Winner back to 'U'.
        QCOMPARE(Winner, 'U');
        QVERIFY2(harness::Snapshot::take() == before, qPrintable(harness::moveText(*move)));
    }
    // Drops every move generated at this level and below from the stack.
    MoveStackTop = mark;
}

} // namespace

class PlayerMovesTest : public QObject {
    Q_OBJECT

private slots:
    void ordersFirstMapMoves();
    void orderMatchesQuicksort();
    void holdsMoreThan66Moves();
    void failsWithoutMoves_data();
    void failsWithoutMoves();
    void skipsBlockedChecker();
    void estimatesLineUp_data();
    void estimatesLineUp();
    void unmakeRestoresEverything();
    void endsGame_data();
    void endsGame();
};

void PlayerMovesTest::ordersFirstMapMoves() {
    QCOMPARE(harness::load(harness::firstMap()), std::string());
    const QStringList expected = {
        "(6,8)->(7,6) 2", "(6,8)->(8,7) 2", "(6,2)->(4,1) 2", "(5,8)->(3,7) 2", "(5,8)->(7,7) 2",
        "(7,8)->(8,6) 2", "(8,8)->(7,6) 2", "(6,2)->(8,1) 1", "(8,2)->(6,1) 0", "(6,2)->(7,4) 0",
        "(6,2)->(8,3) 0", "(6,2)->(4,3) 0", "(5,8)->(6,6) 0", "(5,8)->(4,6) 0", "(6,2)->(5,4) 0",
        "(8,8)->(6,7) 0", "(7,2)->(5,1) 0", "(7,2)->(5,3) 0", "(7,2)->(8,4) 0", "(7,8)->(6,6) 0",
        "(7,8)->(5,7) 0", "(6,8)->(5,6) 0", "(6,8)->(4,7) 0", "(8,2)->(6,3) 0", "(7,2)->(6,4) 0",
        "(8,2)->(7,4) 0"};
    // The 26 moves of the first map's side to move in the generator's order, Awesomeness falling
    // from 2 to 0.
    QCOMPARE(harness::listText(harness::movesOfSideToMove()), expected);
}

// The generator works the order out from remembered key sequences; it must always be the
// order the quicksort gives the moves themselves, also the second time a sequence turns up.
void PlayerMovesTest::orderMatchesQuicksort() {
    // A fixed seed gives the same 400 positions on every run.
    std::mt19937 random(7);
    for (int round = 0; round < 400; ++round) {
        const int aCheckers = 1 + static_cast<int>(random() % 20);
        const int bCheckers = 1 + static_cast<int>(random() % 20);
        const int numbers = static_cast<int>(random() % 16);
        QCOMPARE(harness::load(harness::randomPosition(random, aCheckers, bCheckers, numbers)),
                 std::string());
        // The second pass meets each position's key sequences again, so the remembered orders are
        // used and checked too.
        for (int pass = 0; pass < 2; ++pass) {
            for (const char side : {'A', 'B'}) {
                Current = side;
                MoveStackTop = 0;
                QCOMPARE(harness::listText(GenerateAllMoves()), texts(movesByRules()));
            }
        }
    }
}

// Sixteen A checkers on rows 3 and 6 have far more than 66 knight steps that stay on the board.
void PlayerMovesTest::holdsMoreThan66Moves() {
    QCOMPARE(harness::load(harness::positionText('A', 1,
                                                 {"--------", "--------", "AAAAAAAA", "--------",
                                                  "--------", "AAAAAAAA", "--------", "B-------"})),
             std::string());
    const QStringList moves = harness::listText(harness::movesOfSideToMove());
    QVERIFY2(moves.size() > 66, qPrintable(QString::number(moves.size())));
    QCOMPARE(moves, texts(movesByRules()));
}

void PlayerMovesTest::failsWithoutMoves_data() {
    QTest::addColumn<QString>("text");
    // A has no checkers at all, so no move exists.
    QTest::newRow("side without checkers") << QString::fromStdString(
        harness::positionText('A', 1,
                              {"B-------", "--------", "--------", "--------", "--------",
                               "--------", "--------", "-------B"}));
    // A fills all 64 cells, so every knight step lands on an own checker.
    const char* full = "AAAAAAAA";
    QTest::newRow("every target an own checker") << QString::fromStdString(
        harness::positionText('A', 1, {full, full, full, full, full, full, full, full}));
}

void PlayerMovesTest::failsWithoutMoves() {
    QFETCH(QString, text);
    QCOMPARE(harness::load(text.toStdString()), std::string());
    QString failure;
    // The generator reports no moves by throwing a C string; if nothing is thrown, failure stays
    // empty and the comparison fails.
    try {
        harness::movesOfSideToMove();
    } catch (const char* message) {
        failure = message;
    }
    QCOMPARE(failure, QString("Zero moves found!"));
}

void PlayerMovesTest::skipsBlockedChecker() {
    // The corner checker's only targets hold its own side.
    QCOMPARE(harness::load(harness::positionText('A', 1,
                                                 {"A-------", "--A-----", "-A------", "--------",
                                                  "--------", "--------", "--------", "-------B"})),
             std::string());
    // No move may start at (1,1), because its targets (2,3) and (3,2) both hold A.
    for (T_MoveList* move = harness::movesOfSideToMove(); move; move = Proceed(move))
        QVERIFY(move->x_from != 1 || move->y_from != 1);
}

void PlayerMovesTest::estimatesLineUp_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("aEstimate");
    QTest::addColumn<int>("bEstimate");
    const auto board = [](std::array<const char*, 8> rows) {
        return QString::fromStdString(harness::positionText('A', 1, rows));
    };
    QTest::newRow("first map: five moves each")
        << QString::fromStdString(harness::firstMap()) << 5 << 5;
    // A sits on (1,1) and (8,8), seven apart either way, so (7 + 1) / 2 = 4 moves; B's lone
    // checker is already lined up.
    QTest::newRow("opposite corners: half the distance, rounded up")
        << board({"A------B", "--------", "--------", "--------", "--------", "--------",
                  "--------", "-------A"})
        << 4 << 0;
    QTest::newRow("one row and one column: lined up")
        << board({"--------", "-AA-A--A", "--------", "------B-", "------B-", "--------",
                  "------B-", "--------"})
        << 0 << 0;
    // A has none. B on (4,4) and (2,8) shares no line, but columns two apart cost (2 + 1) / 2 = 1.
    QTest::newRow("no checkers: lined up")
        << board({"--------", "--------", "--------", "---B----", "--------", "--------",
                  "--------", "-B------"})
        << 0 << 1;
    // Columns 1, 2, 5, 5: five moves onto column 2, four onto column 5.
    QTest::newRow("even count: the cheaper of the two medians")
        << board({"AA------", "--------", "--------", "-------B", "--------", "--------",
                  "----A---", "----A---"})
        << 4 << 0;
}

void PlayerMovesTest::estimatesLineUp() {
    QFETCH(QString, text);
    QFETCH(int, aEstimate);
    QFETCH(int, bEstimate);
    QCOMPARE(harness::load(text.toStdString()), std::string());
    QCOMPARE(LineUpEstimate(ACol, ARow, ANum), aEstimate);
    QCOMPARE(LineUpEstimate(BCol, BRow, BNum), bEstimate);
    // The search's remembered estimates must agree with the computed ones.
    QCOMPARE(ALineUp(), aEstimate);
    QCOMPARE(BLineUp(), bEstimate);
}

void PlayerMovesTest::unmakeRestoresEverything() {
    QCOMPARE(harness::load(harness::firstMap()), std::string());
    for (const char side : {'A', 'B'}) {
        Current = side;
        checkMakeAndUnmake(2);
    }
    // Crowded boards with numbers: many captures and score changes.
    std::mt19937 random(11);
    for (int round = 0; round < 60; ++round) {
        const int aCheckers = 1 + static_cast<int>(random() % 12);
        const int bCheckers = 1 + static_cast<int>(random() % 12);
        QCOMPARE(harness::load(harness::randomPosition(random, aCheckers, bCheckers, 10)),
                 std::string());
        // Me is the side the position file names.
        Current = Me;
        checkMakeAndUnmake(2);
    }
}

// move is {xFrom, yFrom, xTo, yTo}, and winner is 'U' while play goes on, 'D' for a draw, or else
// the winning side. scoresInSearch follow the move as the search makes it, scoresPlayed the move
// made as the one finally played.
void PlayerMovesTest::endsGame_data() {
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<char>("team");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("aScore");
    QTest::addColumn<int>("bScore");
    QTest::addColumn<QList<int>>("move");
    QTest::addColumn<char>("winner");
    QTest::addColumn<QList<int>>("scoresInSearch");
    QTest::addColumn<QList<int>>("scoresPlayed");

    const QStringList firstMap = {"BBBB--11", "22---AAA", "22------", "--------",
                                  "--------", "------22", "BBB---22", "11--AAAA"};
    // The move (4,1) to (5,3) lands on an empty cell, so only the step count decides.
    QTest::newRow("step 60 is drawn whatever the scores")
        << firstMap << 'B' << 60 << 5 << 0 << QList<int>{4, 1, 5, 3} << 'D' << QList<int>{5, 0}
        << QList<int>{5, 0};
    QTest::newRow("step 59 goes on") << firstMap << 'B' << 59 << 5 << 0 << QList<int>{4, 1, 5, 3}
                                     << 'U' << QList<int>{5, 0} << QList<int>{5, 0};

    const QStringList lastEnemy = {"----A---", "--------", "-A------", "---B----",
                                   "--------", "--------", "------A-", "--------"};
    // A on (2,3) takes B's only checker on (4,4) for 1 point. B, left with no checkers, counts as
    // lined up and gets 3 once the move is played.
    QTest::newRow("capturing the last enemy lines it up: 2 against 0 + 3 loses")
        << lastEnemy << 'A' << 9 << 1 << 0 << QList<int>{2, 3, 4, 4} << 'B' << QList<int>{2, 0}
        << QList<int>{2, 3};

    const QStringList bothLinedUp = {"---A----", "--------", "-A------", "---B----",
                                     "--------", "-----B--", "--------", "-----B--"};
    // Taking (4,4) scores 1 and puts both A checkers on column 4, while B's remaining two share
    // column 6: 1 + 3 against 0 + 3.
    QTest::newRow("both lined up: both get 3")
        << bothLinedUp << 'A' << 9 << 0 << 0 << QList<int>{2, 3, 4, 4} << 'A' << QList<int>{1, 0}
        << QList<int>{4, 3};

    const QStringList lineUp = {"---A----", "-----B--", "-A------", "--------",
                                "-------B", "--------", "------B-", "--------"};
    // Moving (2,3) to the empty (4,2) puts both A checkers on column 4 for the bonus of 3.
    QTest::newRow("lining up with equal scores wins")
        << lineUp << 'A' << 9 << 0 << 0 << QList<int>{2, 3, 4, 2} << 'A' << QList<int>{0, 0}
        << QList<int>{3, 0};
    QTest::newRow("lining up 3 behind draws")
        << lineUp << 'A' << 9 << 0 << 3 << QList<int>{2, 3, 4, 2} << 'D' << QList<int>{0, 3}
        << QList<int>{3, 3};
    QTest::newRow("lining up 4 behind loses")
        << lineUp << 'A' << 9 << 0 << 4 << QList<int>{2, 3, 4, 2} << 'B' << QList<int>{0, 4}
        << QList<int>{3, 4};
}

void PlayerMovesTest::endsGame() {
    QFETCH(QStringList, rows);
    QFETCH(char, team);
    QFETCH(int, step);
    QFETCH(int, aScore);
    QFETCH(int, bScore);
    QFETCH(QList<int>, move);
    QFETCH(char, winner);
    QFETCH(QList<int>, scoresInSearch);
    QFETCH(QList<int>, scoresPlayed);

    // positionText takes char pointers, so the std::string copies are kept alive in rowTexts while
    // it runs.
    std::array<std::string, 8> rowTexts;
    std::array<const char*, 8> rowPointers;
    for (int y = 0; y < 8; ++y) {
        rowTexts[y] = rows[y].toStdString();
        rowPointers[y] = rowTexts[y].c_str();
    }
    QCOMPARE(harness::load(harness::positionText(team, step, rowPointers, aScore, 30, bScore)),
             std::string());
    T_MoveList* found =
        harness::findMove(harness::movesOfSideToMove(), move[0], move[1], move[2], move[3]);
    QVERIFY(found);

    // In the search the bonus decides the result but stays out of the scores.
    MakeMove(found);
    QCOMPARE(Winner, winner);
    QCOMPARE((QList<int>{AScore, BScore}), scoresInSearch);
    QCOMPARE(Ply, step + 1);
    // Taking the searched move back restores the loaded position for the replay.
    UnmakeMove(found);

    // The move finally played carries the bonus into the scores.
    T_MoveList played = *found;
    // The played copy leaves the generated list untouched. As the differing expected scores show,
    // an Awesomeness of 1000000000 is what sets this move apart from a searched one.
    played.Awesomeness = 1000000000;
    MakeMove(&played);
    QCOMPARE(Winner, winner);
    QCOMPARE((QList<int>{AScore, BScore}), scoresPlayed);
    // The played move empties its start cell and leaves the mover's checker on the target.
    QCOMPARE(Field[move[0]][move[1]], '-');
    QCOMPARE(Field[move[2]][move[3]], team);
}

QTEST_APPLESS_MAIN(PlayerMovesTest)
#include "player_moves_test.moc"
