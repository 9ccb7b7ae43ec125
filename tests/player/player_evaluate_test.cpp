// The static evaluation: every term, from the side to move's point of view.
#include "player_harness.h"

class PlayerEvaluateTest : public QObject {
    Q_OBJECT

private slots:
    void evaluates_data();
    void evaluates();
};

// Each row sets every global Evaluate reads, with the expected result. The comments above the rows
// add up the terms, and "seen by B" means the sum is negated.
void PlayerEvaluateTest::evaluates_data() {
    QTest::addColumn<char>("current");
    QTest::addColumn<int>("aScore");
    QTest::addColumn<int>("bScore");
    QTest::addColumn<int>("aSize");
    QTest::addColumn<int>("bSize");
    QTest::addColumn<int>("ply");
    QTest::addColumn<int>("aEstimate");
    QTest::addColumn<int>("bEstimate");
    QTest::addColumn<int>("expected");

    // 200 + 260 + 495 - 486
    QTest::newRow("A leads and moves: score, lead bonus, both line-up terms")
        << 'A' << 2 << 0 << 7 << 6 << 10 << 5 << 6 << 469;
    // Only a leading side to move gets the lead bonus: 200 + 495 - 486, seen by B
    QTest::newRow("A leads, B moves: no lead bonus, sign turned")
        << 'B' << 2 << 0 << 7 << 6 << 10 << 5 << 6 << -209;
    // -100 - 440 + 522 + 150 - 531, seen by B
    QTest::newRow("B leads and moves: terms 1, 3, 4, 6 and 8")
        << 'B' << 1 << 2 << 5 << 6 << 20 << 2 << 1 << 399;
    // -400 + 450 - 531 - 135 * 59 - 150 - 100
    QTest::newRow("B far ahead late: B's endgame terms")
        << 'A' << 0 << 4 << 8 << 4 << 35 << 10 << 1 << -8696;
    // -400 + 450 - 531 - 150 - 100 = -731 is the row above without -135 * 59, so the endgame term
    // is not yet on at step 30.
    QTest::newRow("the same at step 30: no endgame term yet")
        << 'A' << 0 << 4 << 8 << 4 << 30 << 10 << 1 << -731;
    // 400 + 522 + 135 * 58 - 360, seen by B
    QTest::newRow("A far ahead late: A's endgame term")
        << 'B' << 5 << 1 << 6 << 8 << 31 << 2 << 20 << -8392;
    // 513 + 150 - 486
    QTest::newRow("equal scores, A moves: no lead bonus")
        << 'A' << 3 << 3 << 5 << 5 << 12 << 3 << 6 << 177;
    // With equal scores neither side gets the lead bonus, so changing the side to move only flips
    // the sign of 177.
    QTest::newRow("equal scores, B moves: only the sign differs")
        << 'B' << 3 << 3 << 5 << 5 << 12 << 3 << 6 << -177;
    // 100 + 9 * 57 + 150 + 100 - 9 * (60 - 64)
    QTest::newRow("few checkers nearly lined up; estimate past 60 turns its term round")
        << 'A' << 1 << 2 << 4 << 8 << 5 << 3 << 64 << -100 + 513 + 150 + 100 + 36;
}

void PlayerEvaluateTest::evaluates() {
    QFETCH(char, current);
    QFETCH(int, aScore);
    QFETCH(int, bScore);
    QFETCH(int, aSize);
    QFETCH(int, bSize);
    QFETCH(int, ply);
    QFETCH(int, aEstimate);
    QFETCH(int, bEstimate);
    QFETCH(int, expected);
    // Evaluate takes everything from these globals, and every row sets all of them, so no row
    // depends on the one before.
    Current = current;
    AScore = aScore;
    BScore = bScore;
    ASize = aSize;
    BSize = bSize;
    Ply = ply;
    A_TheEndIsNigh = aEstimate;
    B_TheEndIsNigh = bEstimate;
    QCOMPARE(Evaluate(), expected);
}

// No application object is made: the test only calls the player's code compiled in through the
// harness.
QTEST_APPLESS_MAIN(PlayerEvaluateTest)
#include "player_evaluate_test.moc"
