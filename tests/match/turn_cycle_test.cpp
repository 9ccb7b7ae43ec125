/*
 * Plays turns of real matches through the window and player scripts written into the fixture's
 * folder, then checks the controls description, log rows, history length, labels and result label
 * after each step. Games start from position files built by positionFile, so each test fixes the
 * side to move, the step, and the scores and times it begins from. playFirstMove brings a game to
 * the between-turns state that several tests build on, forceClick probes disabled states, and
 * expectFatalError pairs with verifyFatalError through one SeenBox per test.
 */
#include "logic/confirm.h"
#include "match_fixture.h"
#include "positions.h"
#include "window/confirmation_box.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QByteArray firstMap = firstMapWithTimeA("30.0");
// Side A's answer on the first map, and side B's reply to it.
const QByteArray aMovedF7E5 = positionFile("B 2 U", "0 29.5", "0 30.0", boards::afterF7E5());
// Side A's time drops from 30.0 to 29.5 with its move, and side B's from 30.0 to 29.25 with the
// reply; the labels show these as "29.50" and "29.25".
const QByteArray bMovedC8D6 = positionFile("A 3 U", "0 29.5", "0 29.25", boards::afterC8D6());

} // namespace

// Turns of real matches between the window and player scripts: which program runs, the rows
// it earns, and the button and timer in each state of a match.
class TurnCycleTest : public MatchTestCase {
    Q_OBJECT

    QLabel* result() { return fixture->inspect().resultLabel(); }

    // A game on the first map in which side A has made its first move: between turns.
    void playFirstMove() {
        // Only side A's program is written here, so the first click must run it; tests that go on
        // set side B's program themselves afterwards.
        fixture->setAProgram(players::writes(aMovedF7E5));
        fixture->startFrom(firstMap, 1);
        // The click returns only after the turn is judged, which the checks made right after
        // clicks in this file depend on.
        button()->click();
    }

    // Clicks a button that the state has disabled, to show that nothing is connected to it.
    void forceClick() {
        button()->setEnabled(true);
        button()->click();
        button()->setEnabled(false);
    }

    // Queues one OK click for one expected box; a test expecting the box twice calls this twice
    // with the same SeenBox, which then counts both showings.
    void expectFatalError(SeenBox* seen) { fixture->modals.expect(clickOk(seen)); }

    void verifyFatalError(const SeenBox& seen, const QString& text, int count = 1) {
        // count adds up every box recorded into this SeenBox, so the check after a retry passes 2.
        QCOMPARE(seen.count, count);
        QCOMPARE(seen.title, QString("Fatal Error"));
        QCOMPARE(seen.text, text);
        QCOMPARE(seen.parent, nullptr);
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

private slots:
    void noGameOffersNothingToStart() {
        QCOMPARE(fixture->controls(), states::noGame);
        QVERIFY(result()->isHidden());
        // Labels read time A, score A, score B, time B, with times shown to two decimals.
        QCOMPARE(fixture->labels(), QStringList({"30.00", "0", "0", "30.00"}));
        // A turn started on an empty history would read past its end.
        forceClick();
        QVERIFY(fixture->inspect().history().empty());
        QVERIFY(fixture->logRows().isEmpty());
    }

    void firstPositionMakesGameReady_data() {
        QTest::addColumn<QByteArray>("map");
        QTest::addColumn<QString>("startRow");
        QTest::addColumn<QStringList>("labels");
        // Start rows are numbered (step - 1) / 2 and carry dots when side A is to move: step 1
        // gives "0. ... start", step 2 gives "0. start", and step 5 gives "2. ... start".
        QTest::newRow("built-in map, side A to move")
            << firstMap << "0. ... start" << QStringList{"30.00", "0", "0", "30.00"};
        QTest::newRow("map at step 2, side B to move has no dots")
            << aMovedF7E5 << "0. start" << QStringList{"29.50", "0", "0", "30.00"};
        // Scores and times come from the file: "2 12.5" for side A and "1 7.25" for side B give
        // the labels "12.50", "2", "1", "7.25".
        QTest::newRow("map from the middle of a game")
            << positionFile("A 5 U", "2 12.5", "1 7.25", boards::afterE5F3()) << "2. ... start"
            << QStringList{"12.50", "2", "1", "7.25"};
    }

    void firstPositionMakesGameReady() {
        QFETCH(QByteArray, map);
        QFETCH(QString, startRow);
        QFETCH(QStringList, labels);
        fixture->startFrom(map, 1);
        // Loading only readies the game: no program runs, so history holds just the starting
        // position and the result stays hidden.
        QCOMPARE(fixture->controls(), states::ready);
        QCOMPARE(fixture->logRows(), QStringList{startRow});
        QCOMPARE(fixture->inspect().history().size(), 1u);
        QCOMPARE(fixture->labels(), labels);
        QVERIFY(result()->isHidden());
    }

    void playRunsProgramOfSideToMove_data() {
        QTest::addColumn<QByteArray>("map");
        QTest::addColumn<QString>("mover");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("labels");
        // Move rows are numbered (step + 1) / 2 of the step the move was made from, with dots for
        // side B: side A at step 1 gives "1. f7e5", and side B at step 2 gives "1. ... c8d6".
        const QStringList aRows{"0. ... start", "1. f7e5"};
        const QStringList aLabels{"29.50", "0", "0", "30.00"};
        const QString aMoves = players::writes(aMovedF7E5);
        QTest::newRow("side A to move runs side A's program")
            << firstMap << "A.exe"
            << "B.exe" << aMoves << aRows << aLabels;
        QTest::newRow("side B to move runs side B's program")
            << aMovedF7E5 << "B.exe"
            << "A.exe" << players::writes(bMovedC8D6) << QStringList{"0. start", "1. ... c8d6"}
            << QStringList{"29.50", "0", "0", "29.25"};
        // This script and the next still write the good move first, then exit with code 3 or kill
        // their own shell; the turn counts as if they had ended normally.
        QTest::newRow("exit code is not judged") << firstMap << "A.exe"
                                                 << "B.exe" << aMoves + "exit 3\n"
                                                 << aRows << aLabels;
        QTest::newRow("crash after writing is not judged") << firstMap << "A.exe"
                                                           << "B.exe" << aMoves + "kill -KILL $$\n"
                                                           << aRows << aLabels;
    }

    void playRunsProgramOfSideToMove() {
        QFETCH(QByteArray, map);
        QFETCH(QString, mover);
        QFETCH(QString, other);
        QFETCH(QString, program);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, labels);
        fixture->folder.writeProgram(mover, program);
        // Running the other side's program would lose the game on the spot.
        fixture->folder.writeProgram(other, players::writes("X"));
        fixture->startFrom(map, 1);

        button()->click();

        QCOMPARE(fixture->logRows(), rows);
        QCOMPARE(fixture->controls(), states::betweenTurns);
        QCOMPARE(fixture->inspect().history().size(), 2u);
        QCOMPARE(fixture->labels(), labels);
        QVERIFY(result()->isHidden());
        // Once the turn is judged, the window no longer holds a player process.
        QCOMPARE(fixture->inspect().playerProcess(), nullptr);
    }

    void turnIsJudgedWithButtonDisabled() {
        // Side A's time went up, so the referee asks; the question comes while the turn runs.
        fixture->setAProgram(
            players::writes(positionFile("B 2 U", "0 30.5", "0 30.0", boards::afterF7E5())));
        fixture->startFrom(firstMap, 1);
        fixture->questions.answer = true;
        QString controlsWhileAsking;
        fixture->questions.whileAsking = [&] { controlsWhileAsking = fixture->controls(); };

        button()->click();

        QCOMPARE(fixture->questions.asked, QStringList{"Time left number was incremented"});
        // Captured during the question: the controls are in the running state, with the button
        // disabled as the test's name says.
        QCOMPARE(controlsWhileAsking, states::running);
        QCOMPARE(fixture->logRows(), QStringList({"0. ... start", "1. f7e5"}));
        QCOMPARE(fixture->controls(), states::betweenTurns);
    }

    void realQuestionBoxDuringTurn() {
        // The real box this time: its event loop runs nested inside the wait for the player
        // program, inside the handling of the finished process.
        installConfirmationBox();
        fixture->setAProgram(
            players::writes(positionFile("B 2 U", "0 30.5", "0 30.0", boards::afterF7E5())));
        fixture->startFrom(firstMap, 1);
        SeenBox seen;
        fixture->modals.expect(clickButton("Continue", &seen));

        // Clicked from the event loop, as the user's click would be.
        QTimer::singleShot(0, button(), &QPushButton::click);
        // The turn finishes inside the event loop, so the test polls for the second row for up to
        // ten seconds instead of checking right after the click.
        QTRY_COMPARE_WITH_TIMEOUT(fixture->logRows().size(), 2, 10000);

        QCOMPARE(seen.text, QString("Time left number was incremented. Continue?"));
        QCOMPARE(fixture->logRows(), QStringList({"0. ... start", "1. f7e5"}));
        QCOMPARE(fixture->controls(), states::betweenTurns);
    }

    void stepTimerStartsNextTurn() {
        playFirstMove();
        fixture->setBProgram(players::writes(bMovedC8D6));
        // Side B's program is already in place, so the turn the timer starts will succeed.
        QCOMPARE(fixture->controls(), states::betweenTurns);

        // Side B's turn runs once the step timer fires.
        QTRY_COMPARE_WITH_TIMEOUT(fixture->logRows().size(), 3, 10000);

        QCOMPARE(fixture->logRows(), QStringList({"0. ... start", "1. f7e5", "1. ... c8d6"}));
        QCOMPARE(fixture->controls(), states::betweenTurns);
        QCOMPARE(fixture->labels(), QStringList({"29.50", "0", "0", "29.25"}));
    }

    void pauseStopsTimerAndUnpauseStartsTurnAtOnce() {
        playFirstMove();
        fixture->setBProgram(players::writes(bMovedC8D6));

        button()->click();
        // The first click pauses; the log still has two rows, since no turn has started.
        QCOMPARE(fixture->controls(), states::paused);
        QCOMPARE(fixture->logRows().size(), 2);

        // Unpausing runs side B's turn before the click returns, without waiting for the step
        // timer.
        button()->click();
        QCOMPARE(fixture->logRows(), QStringList({"0. ... start", "1. f7e5", "1. ... c8d6"}));
        QCOMPARE(fixture->controls(), states::betweenTurns);
    }

    void missingProgramWhenReady() {
        fixture->startFrom(firstMap, 1);
        // The box names the side, not the file that is missing.
        fixture->inspect().aExePath() = "players/Red.exe";
        SeenBox seen;
        expectFatalError(&seen);
        // Two boxes are expected, one for each click below.
        expectFatalError(&seen);

        button()->click();
        verifyFatalError(seen, "Cant find A.exe!");
        // A failed start leaves the game ready, with no history entry added and no row logged.
        QCOMPARE(fixture->controls(), states::ready);
        QCOMPARE(fixture->inspect().history().size(), 1u);
        QCOMPARE(fixture->logRows(), QStringList{"0. ... start"});

        // Play still starts turns.
        button()->click();
        verifyFatalError(seen, "Cant find A.exe!", 2);
        QCOMPARE(fixture->controls(), states::ready);
    }

    void missingProgramBetweenTurns() {
        playFirstMove();
        SeenBox seen;
        expectFatalError(&seen);
        expectFatalError(&seen);

        // What the step timer runs when it fires.
        fixture->inspect().beginStep();
        verifyFatalError(seen, "Cant find B.exe!");
        // After the failure the button offers Pause and stays enabled, but no timer runs, so
        // nothing retries on its own.
        QCOMPARE(fixture->controls(), "\"Pause\", enabled, no timer, match running");
        QCOMPARE(fixture->logRows().size(), 2);

        // Pause and Unpause try again.
        button()->click();
        QCOMPARE(fixture->controls(), states::paused);
        button()->click();
        verifyFatalError(seen, "Cant find B.exe!", 2);
        QCOMPARE(fixture->logRows().size(), 2);
    }

    void missingProgramWhenPaused() {
        playFirstMove();
        button()->click();
        SeenBox seen;
        expectFatalError(&seen);

        button()->click();
        verifyFatalError(seen, "Cant find B.exe!");
        // This time the button is left disabled, under an Unpause label.
        QCOMPARE(fixture->controls(), "\"Unpause\", disabled, no timer, match running");

        // Stuck until game setup: even with the program in place the button starts nothing.
        fixture->setBProgram(players::writes(bMovedC8D6));
        forceClick();
        QCOMPARE(fixture->logRows().size(), 2);
        // Neither log nor history grew, so the forced click was ignored.
        QCOMPARE(fixture->inspect().history().size(), 2u);

        fixture->startFrom(firstMap, 1);
        // Starting a game again brings the controls back to ready.
        QCOMPARE(fixture->controls(), states::ready);
    }

    void decidedFirstPositionEndsAtOnce_data() {
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("resultText");
        // The head's third field decides the game: D for a draw, and A or B for that side's win.
        QTest::newRow("drawn") << "A 1 D"
                               << "Draw game!";
        QTest::newRow("won by side A") << "A 1 A"
                                       << "Player A wins the game!";
        QTest::newRow("won by side B") << "A 1 B"
                                       << "Player B wins the game!";
    }

    void decidedFirstPositionEndsAtOnce() {
        QFETCH(QString, head);
        QFETCH(QString, resultText);
        fixture->startFrom(positionFile(head, "0 30.0", "0 30.0", boards::firstMap()), 1);
        QCOMPARE(fixture->logRows(), QStringList{"0. ... start"});
        // A decided first position ends the match on loading, without a click and with only the
        // start row.
        QCOMPARE(fixture->controls(), states::finished);
        QVERIFY(!result()->isHidden());
        QCOMPARE(result()->text(), resultText);
        QCOMPARE(fixture->inspect().history().size(), 1u);
    }

    void decidedMoveEndsMatch_data() {
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("resultText");
        QTest::newRow("draw is marked =") << "B 2 D"
                                          << "1. f7e5="
                                          << "Draw game!";
        QTest::newRow("side A's win is marked #") << "B 2 A"
                                                  << "1. f7e5#"
                                                  << "Player A wins the game!";
        QTest::newRow("side B's win is marked #") << "B 2 B"
                                                  << "1. f7e5#"
                                                  << "Player B wins the game!";
    }

    void decidedMoveEndsMatch() {
        QFETCH(QString, head);
        QFETCH(QString, row);
        QFETCH(QString, resultText);
        fixture->setAProgram(
            players::writes(positionFile(head, "0 29.5", "0 30.0", boards::afterF7E5())));
        fixture->startFrom(firstMap, 1);

        button()->click();

        QCOMPARE(fixture->logRows(), QStringList({"0. ... start", row}));
        QCOMPARE(fixture->controls(), states::finished);
        QVERIFY(!result()->isHidden());
        QCOMPARE(result()->text(), resultText);
        QCOMPARE(fixture->inspect().history().size(), 2u);
        // As with an ordinary turn, the player process is released once the deciding move is
        // judged.
        QCOMPARE(fixture->inspect().playerProcess(), nullptr);
    }

    void turnLimit_data() {
        QTest::addColumn<bool>("goOn");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("controls");
        QTest::addColumn<QString>("resultText");
        // Side A's move from step 61 brings the turn-limit question, which goOn answers.
        QTest::newRow("refused: a draw without a row or an entry")
            << false << QStringList{"30. ... start"} << states::finished
            << "Turns limit reached. Draw game!";
        QTest::newRow("continued: the game goes on past step 61")
            << true << QStringList{"30. ... start", "31. f7e5"} << states::betweenTurns
            << QString();
    }

    void turnLimit() {
        QFETCH(bool, goOn);
        QFETCH(QStringList, rows);
        QFETCH(QString, controls);
        QFETCH(QString, resultText);
        fixture->setAProgram(
            players::writes(positionFile("B 62 U", "0 29.5", "0 30.0", boards::afterF7E5())));
        fixture->startFrom(positionFile("A 61 U", "0 30.0", "0 30.0", boards::firstMap()), 1);
        fixture->questions.answer = goOn;

        button()->click();

        QCOMPARE(fixture->questions.asked, QStringList{"Turns limit is reached already"});
        QCOMPARE(fixture->logRows(), rows);
        // History holds one entry per log row in both cases: one when refused, two when continued.
        QCOMPARE(fixture->inspect().history().size(), std::size_t(rows.size()));
        QCOMPARE(fixture->controls(), controls);
        QCOMPARE(result()->isHidden(), resultText.isEmpty());
        if (!resultText.isEmpty())
            QCOMPARE(result()->text(), resultText);
    }

    void newGameDropsMatch_data() {
        QTest::addColumn<bool>("pause");
        QTest::newRow("between turns") << false;
        QTest::newRow("paused") << true;
    }

    void newGameDropsMatch() {
        QFETCH(bool, pause);
        playFirstMove();
        // The step timer may fire while the game type box is open; let that turn succeed.
        fixture->setBProgram(players::writes(bMovedC8D6));
        // Pausing first checks that a new game is taken from the paused state as well as from
        // between turns.
        if (pause)
            button()->click();
        fixture->modals.expect(chooseGameType(2));

        // newGame opens the game type box, answered with type 2, which loads the second map and
        // resets the labels and log.
        fixture->window->newGame();

        QCOMPARE(fixture->logRows(), QStringList{"0. ... start"});
        QCOMPARE(fixture->controls(), states::ready);
        QCOMPARE(fixture->inspect().history().size(), 1u);
        QCOMPARE(fixture->inspect().history().front().board, boardOf(boards::secondMap()));
        QCOMPARE(fixture->inspect().gameType(), 2);
        QCOMPARE(fixture->labels(), QStringList({"30.00", "0", "0", "30.00"}));
        QVERIFY(result()->isHidden());
    }

    void setupClearsWindowBeforeReadingFirstPosition() {
        playFirstMove();
        button()->click();
        // A map past the turn limit makes the reader ask while it reads the first position.
        fixture->folder.write("maps/late.txt",
                              positionFile("A 63 U", "0 30.0", "0 30.0", boards::firstMap()));
        fixture->questions.answer = true;
        QString controlsWhileReading;
        QStringList rowsWhileReading;
        QStringList labelsWhileReading;
        // Snapshots taken during the question show the window as it was while the first position
        // was being read.
        fixture->questions.whileAsking = [&] {
            controlsWhileReading = fixture->controls();
            rowsWhileReading = fixture->logRows();
            labelsWhileReading = fixture->labels();
        };
        fixture->modals.expect(chooseGameType(1));
        fixture->modals.expect(chooseFile(fixture->folder.path("maps/late.txt")));

        fixture->window->loadGame();

        QCOMPARE(fixture->questions.asked, QStringList{"Turns limit is reached already"});
        // Mid-read the window already showed no game, an empty log and the default labels, so the
        // old match was cleared before reading began.
        QCOMPARE(controlsWhileReading, states::noGame);
        QVERIFY(rowsWhileReading.isEmpty());
        QCOMPARE(labelsWhileReading, QStringList({"30.00", "0", "0", "30.00"}));
        QCOMPARE(fixture->controls(), states::ready);
        // The loaded map starts at step 63, so its start row is numbered (63 - 1) / 2 = 31.
        QCOMPARE(fixture->logRows(), QStringList{"31. ... start"});
    }
};

QTEST_MAIN(TurnCycleTest)
#include "turn_cycle_test.moc"
