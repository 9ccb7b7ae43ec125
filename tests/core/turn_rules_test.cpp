/*
 * Table tests for failed turns and finished games. For each failure and side to move, walkoverFor
 * picks the winner and lostTurnEntry makes the position one step on. awardWalkoverScores then sets
 * that entry's scores, and the text helpers render the result line and log row. Further tests
 * check three things: the loser comes from the state before the turn, decided states produce a
 * result text exactly when no side is to move, and only the exact turn-limit message counts.
 */
#include "core/log_rows.h"
#include "core/turn_rules.h"

#include <QTest>

using namespace tav::logic;
using namespace tav::match;

// This lets QTest::addColumn and QFETCH carry TurnFailure values.
Q_DECLARE_METATYPE(tav::match::TurnFailure)

namespace {

// The scores start at 1 and 2, so the expected 0/3 and 3/0 show the winner's 3 is not added on top
// of these.
Position positionAt(int step, int state) {
    Position position;
    position.step = step;
    position.state = state;
    position.scoreA = 1;
    position.scoreB = 2;
    return position;
}

} // namespace

// Who loses a failed turn, and what the match then shows. The window and the headless runner
// both end their matches through these functions, so this one table holds for both.
class TurnRulesTest : public QObject {
    Q_OBJECT

private slots:
    // message is the failure text passed to walkoverFor. TooSlow rows leave it empty, and the
    // result names the slow side instead.
    void walkover_data() {
        QTest::addColumn<TurnFailure>("failure");
        QTest::addColumn<int>("stepBefore");
        QTest::addColumn<int>("stateBefore");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("scoreA");
        QTest::addColumn<int>("scoreB");

        QTest::newRow("side A too slow loses to B")
            << TurnFailure::TooSlow << 1 << int(AToMove) << QString()
            << "A was too slow. B wins! (Walkover)"
            << "1. w.o." << 0 << 3;
        QTest::newRow("side B too slow loses to A")
            << TurnFailure::TooSlow << 2 << int(BToMove) << QString()
            << "B was too slow. A wins! (Walkover)"
            << "1. ... w.o." << 3 << 0;
        QTest::newRow("unreadable file after A's turn loses for A")
            << TurnFailure::Unreadable << 5 << int(AToMove) << "Corrupted team symbol"
            << "Corrupted team symbol. B wins! (Walkover)"
            << "3. w.o." << 0 << 3;
        // Worked row text: step 6 becomes entry step 7, which is odd, giving "3. ... w.o.". Step 5
        // becomes 6, which is even, giving "3. w.o.".
        QTest::newRow("unreadable file after B's turn loses for B")
            << TurnFailure::Unreadable << 6 << int(BToMove) << "Bad symbol detected: x"
            << "Bad symbol detected: x. A wins! (Walkover)"
            << "3. ... w.o." << 3 << 0;
        QTest::newRow("refused move of A loses for A")
            << TurnFailure::Refused << 1 << int(AToMove) << "Corrupted turn"
            << "Corrupted turn. B wins! (Walkover)"
            << "1. w.o." << 0 << 3;
        QTest::newRow("refused move of B loses for B")
            << TurnFailure::Refused << 4 << int(BToMove) << "Corrupted matrix.txt"
            << "Corrupted matrix.txt. A wins! (Walkover)"
            << "2. ... w.o." << 3 << 0;
    }

    void walkover() {
        QFETCH(TurnFailure, failure);
        QFETCH(int, stepBefore);
        QFETCH(int, stateBefore);
        QFETCH(QString, message);

        const Position before = positionAt(stepBefore, stateBefore);
        // The loser is the side to move in before, and lost.winner is the other side.
        const Walkover lost = walkoverFor(failure, before, message);
        Position entry = lostTurnEntry(before);
        awardWalkoverScores(entry, lost.winner);

        QTEST(walkoverResultText(lost), "result");
        // The row is rendered from the entry's step, not from the step before the turn.
        QTEST(walkoverRowText(entry.step), "row");
        // The lost turn still uses up exactly one step.
        QCOMPARE(entry.step, stepBefore + 1);
        QTEST(entry.scoreA, "scoreA");
        QTEST(entry.scoreB, "scoreB");
    }

    void loserIsTheMoverWhateverTheNewStepSays() {
        // The user let "Current step was not incremented by 1" through: A moved at step 5 and
        // wrote step 7, which has A's parity. A later refusal still loses for A.
        const Position before = positionAt(5, AToMove);
        // State AToMove decides the loser here, even though step 5 has the opposite parity.
        QCOMPARE(walkoverFor(TurnFailure::Refused, before, "Corrupted turn").winner, 'B');
    }

    // Ongoing states expect an empty string, which stands in for the empty optional after
    // value_or.
    void results_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("result");
        QTest::newRow("draw") << int(Draw) << "Draw game!";
        QTest::newRow("A wins") << int(AWins) << "Player A wins the game!";
        QTest::newRow("B wins") << int(BWins) << "Player B wins the game!";
        QTest::newRow("A to move goes on") << int(AToMove) << QString();
        QTest::newRow("B to move goes on") << int(BToMove) << QString();
    }

    void results() {
        QFETCH(int, state);
        QFETCH(QString, result);
        QCOMPARE(decidedResultText(state).value_or(QString()), result);
        // A game goes on exactly when it has no decided result.
        QCOMPARE(hasSideToMove(state), result.isEmpty());
    }

    void turnLimitIsADrawOnlyForItsOwnMessage() {
        QVERIFY(isTurnLimit("Turns limit reached"));
        // A longer message that starts the same way is not the turn limit.
        QVERIFY(!isTurnLimit("Turns limit is reached already"));
        QCOMPARE(turnLimitResultText("Turns limit reached"), "Turns limit reached. Draw game!");
    }
};

QTEST_APPLESS_MAIN(TurnRulesTest)
#include "turn_rules_test.moc"
