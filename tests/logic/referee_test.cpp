/*
 * Drives the referee's checkMove through Qt data-driven tests. Each row builds a previous Position
 * from a built-in map, copies it into a next position and edits the copy. It then judges the pair
 * with a ScriptedAnswerer that supplies yes/no answers and records the messages asked. The three
 * groups cover board changes per game type, clock and step checks with the corrections a refusal
 * writes into the next position, and the order in which questions come when every check fails. A
 * true answer lets checking go on, a refusal ends the turn with the error message the row expects.
 */
#include "logic/error.h"
#include "logic/referee.h"
#include "test_support.h"

#include <QtTest>

#include <limits>

using tav::logic::checkMove;
using tav::logic::Error;
using tav::logic::Position;
using tav::test::applyEdits;
using tav::test::ScriptedAnswerer;

namespace {

// Bounds for the rows where the step sits at the top of int and the next step wraps round to the
// bottom.
constexpr int intMax = std::numeric_limits<int>::max();
constexpr int intMin = std::numeric_limits<int>::min();

// Each list holds one question text, so rows can join them with + in the order the referee asks
// them.
const QStringList rose{"Time left number was incremented"};
const QStringList negativeA{"Time left for A is negative"};
const QStringList negativeB{"Time left for B is negative"};
const QStringList stepWrong{"Current step was not incremented by 1"};
const QStringList tooMany{"Too many checkers appeared"};
const QStringList knight{"Not knight-ish movement"};
const QStringList notValid{"Not valid movement"};
const QStringList missed{"Wrong number of checkers missed"};
const QStringList steppedOver{"Some checker was steped over"};
const QStringList come{"Wrong number of checkers come"};
const QStringList killed{"Too many checkers killed/come"};

// Error messages the rows expect: clock and step refusals end with the first, board refusals with
// the second.
const QString corruptedFile = "Corrupted matrix.txt";
const QString corruptedTurn = "Corrupted turn";

// What one call of the referee gave: the move text, or the Error's message (never four
// characters long), and the messages it asked about.
struct Verdict {
    QString result;
    QStringList asked;
};

// Runs checkMove while answerer is alive and turns a thrown Error into its message, so a refusal
// and a move text land in the same field for comparison.
Verdict judge(const Position& previous, Position& next, const QList<bool>& answers) {
    ScriptedAnswerer answerer(answers);
    Verdict verdict;
    try {
        verdict.result = checkMove(previous, next);
    } catch (const Error& e) {
        verdict.result = e.message;
    }
    // Copied before answerer goes out of scope, so the recorded questions outlive the call.
    verdict.asked = answerer.asked;
    return verdict;
}

// Compares every field checkMove could correct, so the board tests can prove the new position was
// left alone.
bool samePosition(const Position& a, const Position& b) {
    return a.gameType == b.gameType && a.state == b.state && a.step == b.step &&
           a.scoreA == b.scoreA && a.scoreB == b.scoreB && a.timeA == b.timeA &&
           a.timeB == b.timeB && a.board == b.board;
}

// A turn on built-in map `map`, played as its own game type: `setup` edits the map before the
// turn, `turn` is what the player changed.
void addTurn(const char* name, int map, int step, const QString& setup, const QString& turn,
             const QList<bool>& answers, const QStringList& asked, const QString& result) {
    // Values go in the same order as the addColumn calls in boardChange_data.
    QTest::newRow(name) << map << step << setup << turn << answers << asked << result;
}

// A knight move on the first map with the given steps and clocks; `corrected` is what the new
// position holds afterwards.
struct Clocks {
    int step;
    double timeA;
    double timeB;
};

// Values go in the same order as the columns of clocksAndStep_data; `next` is what the new
// position holds before judging.
void addClocks(const char* name, int previousStep, Clocks next, const QList<bool>& answers,
               const QStringList& asked, const QString& result, Clocks corrected) {
    QTest::newRow(name) << previousStep << next.step << next.timeA << next.timeB << answers << asked
                        << result << corrected.step << corrected.timeA << corrected.timeB;
}

} // namespace

class RefereeTest : public QObject {
    Q_OBJECT

private slots:
    // Turns judged by the board alone: times unchanged and the step incremented.
    void boardChange_data() {
        QTest::addColumn<int>("map");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("turn");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QString>("result");

        // Game type 1 on the first map.
        addTurn("1: knight move", 1, 1, "", "f7- e5A", {}, {}, "f7e5");
        addTurn("1: knight move onto a number cell: numbers are not checkers", 1, 1, "", "f7- h8A",
                {}, {}, "f7h8");
        addTurn("1: a number cell emptied is no checker missed", 1, 1, "", "f7- e5A g8-", {}, {},
                "f7e5");
        // A straight step is not a knight move, so the referee asks once: true accepts the move
        // text, false gives corruptedTurn.
        addTurn("1: straight step continued", 1, 1, "", "f7- f6A", {true}, knight, "f7f6");
        addTurn("1: straight step refused", 1, 1, "", "f7- f6A", {false}, knight, corruptedTurn);
        addTurn("1: capture is not measured", 1, 1, "", "f7- c8A", {}, {}, "f7c8");
        addTurn("1: capture e1 takes c2", 1, 1, "", "e1- c2A", {}, {}, "e1c2");
        // Both a8 and c8 gain an A checker, and the expected result names c8, the later square in
        // scan order.
        addTurn("1: two checkers change side, the last in scan order is the target", 1, 1, "",
                "f7- a8A c8A", {}, {}, "f7c8");
        // With no square changed the missed-count question comes up, and continuing still yields a
        // result with neither square set.
        addTurn("1: board unchanged, continued: both squares unset", 1, 1, "", "", {true}, missed,
                "`9`9");
        addTurn("1: board unchanged, refused", 1, 1, "", "", {false}, missed, corruptedTurn);
        // Two added checkers raise the too-many question first and the missed question second, so
        // the answers are used in that order.
        addTurn("1: two checkers added, continued: asked before the game-type rule", 1, 1, "",
                "d5A e5A", {true, true}, tooMany + missed, "`9e5");
        addTurn("1: two checkers added, refused", 1, 1, "", "d5A e5A", {false}, tooMany,
                corruptedTurn);

        // Game type 2 on the second map: side A steps up at odd steps, side B down at even.
        addTurn("2: A straight up", 2, 1, "", "b1- b2A", {}, {}, "b1b2");
        addTurn("2: A up left", 2, 1, "", "b1- a2A", {}, {}, "b1a2");
        addTurn("2: A up right", 2, 1, "", "b1- c2A", {}, {}, "b1c2");
        addTurn("2: A two rows up continued", 2, 1, "", "b1- b3A", {true}, notValid, "b1b3");
        addTurn("2: A two columns aside refused", 2, 1, "", "b1- d2A", {false}, notValid,
                corruptedTurn);
        addTurn("2: B straight down", 2, 2, "", "a8- a7B", {}, {}, "a8a7");
        addTurn("2: B down right", 2, 2, "", "a8- b7B", {}, {}, "a8b7");
        addTurn("2: up at an even step: direction follows the step", 2, 2, "", "b1- b2A", {false},
                notValid, corruptedTurn);
        addTurn("2: down at an odd step: direction follows the step", 2, 1, "", "a8- a7B", {false},
                notValid, corruptedTurn);
        // With an A checker placed on b7, B goes from a8 over it to c6; both a8 and b7 are emptied
        // and b7, the later one, is reported as the source.
        addTurn("2: jump over one checker, the last emptied square is the source", 2, 2, "b7A",
                "a8- b7- c6B", {}, {}, "b7c6");
        addTurn("2: landing on the other side, continued: no target in type 2", 2, 1, "b2B",
                "b1- b2A", {true, true}, steppedOver + come, "b1`9");
        addTurn("2: landing on the other side, refused", 2, 1, "b2B", "b1- b2A", {false},
                steppedOver, corruptedTurn);
        // Three removals need two answers, one for the missed count and one for the come count,
        // because each is asked separately.
        addTurn("2: three checkers removed, continued: each count has its own box", 2, 1, "",
                "b1- d1- f1-", {true, true}, missed + come, "f1`9");
        addTurn("2: three checkers removed, refused", 2, 1, "", "b1- d1- f1-", {false}, missed,
                corruptedTurn);

        // Game type 3 on the third map.
        addTurn("3: move of any length", 3, 1, "", "a8- a2A", {}, {}, "a8a2");
        addTurn("3: move onto a star", 3, 1, "", "a8- h8A", {}, {}, "a8h8");
        addTurn("3: capture", 3, 1, "", "a8- b8A", {}, {}, "a8b8");
        addTurn("3: checker only removed", 3, 1, "", "a8-", {}, {}, "a8`9");
        addTurn("3: two captures at once, continued", 3, 1, "", "a8- b8A d8A", {true}, killed,
                "a8d8");
        addTurn("3: two captures at once, refused", 3, 1, "", "a8- b8A d8A", {false}, killed,
                corruptedTurn);
        // A moved checker plus a capture count together past the limit, so the killed question
        // comes up even though only one checker was taken.
        addTurn("3: checker moved and one captured: appeared and replaced add up", 3, 1, "",
                "a8- a2A b8A", {false}, killed, corruptedTurn);
        addTurn("3: board unchanged, continued", 3, 1, "", "", {true}, missed, "`9`9");
    }

    void boardChange() {
        QFETCH(int, map);
        QFETCH(int, step);
        QFETCH(QString, setup);
        QFETCH(QString, turn);
        QFETCH(QList<bool>, answers);

        Position previous = tav::test::readMap(map, map);
        applyEdits(previous.board, setup);
        previous.step = step;
        Position next = previous;
        // The step rises by exactly one and the clocks stay as read, so no clock or step question
        // comes up and only the board checks can ask.
        next.step = step + 1;
        // An odd step was A's turn, so B moves next; for step 1 the state becomes BToMove.
        next.state = step % 2 ? tav::logic::BToMove : tav::logic::AToMove;
        applyEdits(next.board, turn);
        // Snapshot after the edits: checkMove takes next by reference and may correct it, so this
        // copy shows whether it did.
        const Position unchanged = next;

        const Verdict verdict = judge(previous, next, answers);
        QTEST(verdict.asked, "asked");
        QTEST(verdict.result, "result");
        QVERIFY2(samePosition(next, unchanged), "the new position was changed");
    }

    // The clock and step checks, and the corrections made when they are refused.
    void clocksAndStep_data() {
        QTest::addColumn<int>("previousStep");
        QTest::addColumn<int>("step");
        QTest::addColumn<double>("timeA");
        QTest::addColumn<double>("timeB");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("correctedStep");
        QTest::addColumn<double>("correctedTimeA");
        QTest::addColumn<double>("correctedTimeB");

        addClocks("times spent", 1, {2, 12.5, 29.0}, {}, {}, "f7e5", {2, 12.5, 29.0});
        // With the clocks as read from the first map, 30.05 and 30.1 pass while 30.2 draws the
        // rise question, so the tolerance lies between 0.1 and 0.2.
        addClocks("rise of A within the tolerance", 1, {2, 30.05, 30.0}, {}, {}, "f7e5",
                  {2, 30.05, 30.0});
        addClocks("rise of A by exactly the tolerance", 1, {2, 30.1, 30.0}, {}, {}, "f7e5",
                  {2, 30.1, 30.0});
        addClocks("rise of A refused", 1, {2, 30.2, 30.0}, {false}, rose, corruptedFile,
                  {2, 30.2, 30.0});
        addClocks("rise of A continued", 1, {2, 30.2, 30.0}, {true}, rose, "f7e5", {2, 30.2, 30.0});
        addClocks("rise of B alone is checked too", 1, {2, 30.0, 30.2}, {false}, rose,
                  corruptedFile, {2, 30.0, 30.2});
        addClocks("both rise: one box", 1, {2, 31.0, 31.0}, {true}, rose, "f7e5", {2, 31.0, 31.0});
        addClocks("time of A exactly zero", 1, {2, 0.0, 30.0}, {}, {}, "f7e5", {2, 0.0, 30.0});
        // A refused negative clock is set to zero in the new position, even though the turn still
        // ends with corruptedFile.
        addClocks("negative A refused: set to zero", 1, {2, -0.5, 30.0}, {false}, negativeA,
                  corruptedFile, {2, 0.0, 30.0});
        addClocks("negative A continued: kept", 1, {2, -0.5, 30.0}, {true}, negativeA, "f7e5",
                  {2, -0.5, 30.0});
        addClocks("negative B refused: set to zero", 1, {2, 30.0, -0.5}, {false}, negativeB,
                  corruptedFile, {2, 30.0, 0.0});
        // The first refusal stops checking, so B's negative clock is neither asked about nor
        // corrected.
        addClocks("both negative, A refused: B left as it is", 1, {2, -1.0, -2.0}, {false},
                  negativeA, corruptedFile, {2, 0.0, -2.0});
        addClocks("both negative, A continued, B refused: A left as it is", 1, {2, -1.0, -2.0},
                  {true, false}, negativeA + negativeB, corruptedFile, {2, -1.0, 0.0});
        // Only refused checks are corrected: the accepted rise stays at 30.2, while the refused
        // step 5 becomes previous step 1 plus one, that is 2.
        addClocks("rise continued, then step refused: only the step corrected", 1, {5, 30.2, 30.0},
                  {true, false}, rose + stepWrong, corruptedFile, {2, 30.2, 30.0});
        // In each refused step row the correction is previous step plus one, here 5 + 1 = 6,
        // whatever wrong value came in.
        addClocks("step skipped, refused: set to the step after the previous", 5, {7, 30.0, 30.0},
                  {false}, stepWrong, corruptedFile, {6, 30.0, 30.0});
        addClocks("step not moved, refused", 5, {5, 30.0, 30.0}, {false}, stepWrong, corruptedFile,
                  {6, 30.0, 30.0});
        addClocks("step went back, refused", 5, {4, 30.0, 30.0}, {false}, stepWrong, corruptedFile,
                  {6, 30.0, 30.0});
        addClocks("step skipped, continued: kept", 5, {7, 30.0, 30.0}, {true}, stepWrong, "f7e5",
                  {7, 30.0, 30.0});
        // intMax + 1 wraps to intMin, so the corrected step is intMin, which is even.
        addClocks("last int step, same step refused: wraps to an even step", intMax,
                  {intMax, 30.0, 30.0}, {false}, stepWrong, corruptedFile, {intMin, 30.0, 30.0});
        // The wrapped value intMin is still asked about, yet the correction writes the same intMin
        // back.
        addClocks("last int step, wrapped step is still not the next one", intMax,
                  {intMin, 30.0, 30.0}, {false}, stepWrong, corruptedFile, {intMin, 30.0, 30.0});
        addClocks("last int step, continued", intMax, {intMin, 30.0, 30.0}, {true}, stepWrong,
                  "f7e5", {intMin, 30.0, 30.0});
    }

    void clocksAndStep() {
        QFETCH(int, previousStep);
        QFETCH(int, step);
        QFETCH(double, timeA);
        QFETCH(double, timeB);
        QFETCH(QList<bool>, answers);

        // Every row plays the same knight move from f7 to e5 on the first map, so the board checks
        // pass and only clock and step questions appear.
        Position previous = tav::test::readMap(1, 1);
        previous.step = previousStep;
        Position next = previous;
        next.step = step;
        next.timeA = timeA;
        next.timeB = timeB;
        applyEdits(next.board, "f7- e5A");
        const tav::logic::Board boardBefore = next.board;

        const Verdict verdict = judge(previous, next, answers);
        QTEST(verdict.asked, "asked");
        QTEST(verdict.result, "result");
        QTEST(next.step, "correctedStep");
        QTEST(next.timeA, "correctedTimeA");
        QTEST(next.timeB, "correctedTimeB");
        // Clock and step corrections must leave the board untouched.
        QVERIFY(next.board == boardBefore);
    }

    // Every kind of check fails at once: the boxes come in check order, and the first refusal
    // ends the turn with that check's error.
    void checkOrder_data() {
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QString>("result");

        // Expected questions in check order: the clocks first (rise, then negative B), then the
        // step, then the board (too many, then missed).
        const QStringList all = rose + negativeB + stepWrong + tooMany + missed;
        QTest::newRow("all continued")
            << QList<bool>{true, true, true, true, true} << all << "`9e5";
        // Each refusal row expects the questions up to and including the refused one, and the
        // error message of that check's group.
        QTest::newRow("rise refused") << QList<bool>{false} << all.mid(0, 1) << corruptedFile;
        QTest::newRow("negative time refused")
            << QList<bool>{true, false} << all.mid(0, 2) << corruptedFile;
        QTest::newRow("step refused")
            << QList<bool>{true, true, false} << all.mid(0, 3) << corruptedFile;
        QTest::newRow("checkers appeared refused")
            << QList<bool>{true, true, true, false} << all.mid(0, 4) << corruptedTurn;
        QTest::newRow("missed refused")
            << QList<bool>{true, true, true, true, false} << all << corruptedTurn;
    }

    void checkOrder() {
        QFETCH(QList<bool>, answers);

        Position previous = tav::test::readMap(1, 1);
        // Step 5 to 7, A's clock rising to 30.2, B's at -1 and two added checkers make every check
        // fail at once.
        previous.step = 5;
        Position next = previous;
        next.step = 7;
        next.timeA = 30.2;
        next.timeB = -1;
        applyEdits(next.board, "d5A e5A");

        const Verdict verdict = judge(previous, next, answers);
        QTEST(verdict.asked, "asked");
        QTEST(verdict.result, "result");
    }

    // The caller awards the walkover by the parity of the corrected step: the side that moved
    // must lose.
    void refusedStepNamesTheMover_data() {
        QTest::addColumn<int>("previousStep");
        QTest::newRow("A moved at step 5") << 5;
        QTest::newRow("B moved at step 6") << 6;
        // intMax is odd, so A moved; its corrected step wraps to intMin, which is even and so
        // names B.
        QTest::newRow("A moved at the last int step") << intMax;
    }

    void refusedStepNamesTheMover() {
        QFETCH(int, previousStep);

        Position previous = tav::test::readMap(1, 1);
        previous.step = previousStep;
        Position next = previous;
        next.step = previousStep;
        applyEdits(next.board, "f7- e5A");

        // Refusing the unchanged step makes checkMove write previous step plus one into next,
        // which the lines below read.
        QCOMPARE(judge(previous, next, {false}).result, corruptedFile);
        // Odd steps are A's moves: at step 5 A moved, and the corrected step 6 is even, so the
        // winner is B.
        const bool moverIsA = previousStep % 2 != 0;
        const bool winnerIsA = next.step % 2 != 0;
        QCOMPARE(winnerIsA, !moverIsA);
    }
};

// Runs the test slots without creating a GUI application.
QTEST_GUILESS_MAIN(RefereeTest)
#include "referee_test.moc"
