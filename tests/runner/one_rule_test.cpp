/*
 * Plays the same game start in the window and in tavmatch and checks that both reach the same
 * ending. Each data row gives a starting map, the program that moves first, and a shell script for
 * that program. The other program is written to leave the file alone. The window is driven through
 * the fixture from MatchTestCase with every question refused. Then tavmatch plays one game from
 * the same folder with --doubt refuse. Its game record is compared with the window's result label,
 * log rows and last scores, and with the record the window writes to last-game.json.
 */
#include "match_fixture.h"
#include "positions.h"
#include "runner_process.h"

#include <QLabel>
#include <QTest>

namespace {

// Side A's checker stepped from c8 to c7 after f7e5, which no knight does.
QStringList afterC8C7() {
    // Only the first two rows are replaced; the rest of the board stays as it was after f7e5.
    QStringList rows = boards::afterF7E5();
    rows[0] = "BB-B--11";
    rows[1] = "22B---AA";
    return rows;
}

} // namespace

// Two programs, one rule: the window and tavmatch, given the same map and the same player
// programs, end the game with the same result text, log rows and scores, and record it alike.
class OneRuleTest : public MatchTestCase {
    Q_OBJECT

private slots:
    void sameEndInBothPrograms_data() {
        QTest::addColumn<QByteArray>("map");
        QTest::addColumn<QString>("mover");
        QTest::addColumn<QString>("program");

        const QByteArray first = firstMapWithTimeA("30.0");
        // Rows that use bToMove have B.exe move first, so the script under test runs on side B.
        const QByteArray bToMove = positionFile("B 2 U", "0 29.5", "0 30.0", boards::afterF7E5());
        QTest::newRow("won by the move")
            << first << "A.exe"
            << players::writes(positionFile("B 2 A", "0 29.5", "0 30.0", boards::afterF7E5()));
        QTest::newRow("drawn by the move")
            << bToMove << "B.exe"
            << players::writes(positionFile("A 3 D", "0 29.5", "0 29.0", boards::afterC8D6()));
        // A start time of 0.3 together with a sleeping program lets the clock end the game without
        // any file being written.
        QTest::newRow("too slow") << firstMapWithTimeA("0.3") << "A.exe" << players::sleeps();
        QTest::newRow("unreadable file")
            << first << "A.exe"
            << players::writes(positionFile("X 2 U", "0 29.5", "0 30.0", boards::afterF7E5()));
        QTest::newRow("move refused, side A")
            << first << "A.exe"
            << players::writes(positionFile("B 2 U", "0 29.5", "0 30.0", boards::afterF7F6()));
        QTest::newRow("move refused, side B")
            << bToMove << "B.exe"
            << players::writes(positionFile("A 3 U", "0 29.5", "0 29.0", afterC8C7()));
        // The board is the same refused one as in "move refused, side A", but the header is taken
        // from "won by the move", so both programs must agree on which of the two decides the
        // game.
        QTest::newRow("refused move that claims a win")
            << first << "A.exe"
            << players::writes(positionFile("B 2 A", "0 29.5", "0 30.0", boards::afterF7F6()));
        QTest::newRow("file left alone") << first << "A.exe" << players::leavesFileAlone();
        // The written time for side A is 31.0, above the 30.0 it started with.
        QTest::newRow("time rises")
            << first << "A.exe"
            << players::writes(positionFile("B 2 U", "0 31.0", "0 30.0", boards::afterF7E5()));
        // The map and the reply differ from the other rows in the header's middle field.
        QTest::newRow("turn limit")
            << positionFile("A 61 U", "0 30.0", "0 30.0", boards::firstMap()) << "A.exe"
            << players::writes(positionFile("B 62 U", "0 29.5", "0 30.0", boards::afterF7E5()));
    }

    void sameEndInBothPrograms() {
        QFETCH(QByteArray, map);
        QFETCH(QString, mover);
        QFETCH(QString, program);
        // The window and tavmatch use the fixture's one folder, so they read the same A.exe, B.exe
        // and map.txt.
        PlayerFolder& folder = fixture->folder;
        folder.writeProgram(mover, program);
        // The side that is not under test always gets a program that leaves the file alone.
        folder.writeProgram(mover == "A.exe" ? "B.exe" : "A.exe", players::leavesFileAlone());
        folder.write("map.txt", map);

        // The window, every question refused.
        fixture->questions.answer = false;
        fixture->startFrom(map, 1);
        button()->click();
        WindowAccess in = fixture->inspect();
        // This check comes straight after the click, so the window's game must have ended by the
        // time click() returns.
        QVERIFY(!in.resultLabel()->isHidden());
        const tav::logic::Position& last = in.history().back();

        // tavmatch, every question refused.
        const QString out = folder.path("run");
        const RunnerRun run =
            runTavmatch({"--player", "a=" + folder.path("A.exe"), "--player",
                         "b=" + folder.path("B.exe"), "--map", folder.path("map.txt"), "--games",
                         "1", "--doubt", "refuse", "--concurrency", "1", "--out", out});
        QCOMPARE(run.exitCode, 0);
        const std::optional<tav::match::GameRecord> record = gameRecord(out, 0);
        QVERIFY(record);

        QCOMPARE(record->resultText, in.resultLabel()->text());
        QCOMPARE(record->log, fixture->logRows());
        QCOMPARE(record->scoreA, last.scoreA);
        QCOMPARE(record->scoreB, last.scoreB);

        // The window's own record of the game holds the same decisions, turn by turn.
        const std::optional<QJsonObject> json =
            tav::match::readJsonFile(folder.path("last-game.json"));
        QVERIFY(json);
        const std::optional<tav::match::GameRecord> board = tav::match::gameRecordFromJson(*json);
        QVERIFY(board);
        QCOMPARE(board->result, record->result);
        QCOMPARE(board->reason, record->reason);
        QCOMPARE(board->resultText, record->resultText);
        QCOMPARE(board->log, record->log);
        QCOMPARE(board->positions, record->positions);
        QCOMPARE(board->turns.size(), record->turns.size());
        // Turns are compared field by field, leaving out the measured time, because that can
        // differ between the two runs.
        for (int index = 0; index < board->turns.size(); ++index) {
            const tav::match::TurnRecord& fromBoard = board->turns[index];
            const tav::match::TurnRecord& fromRunner = record->turns[index];
            QCOMPARE(fromBoard.side, fromRunner.side);
            QCOMPARE(fromBoard.step, fromRunner.step);
            QCOMPARE(fromBoard.move, fromRunner.move);
            QCOMPARE(fromBoard.outcome, fromRunner.outcome);
            QCOMPARE(fromBoard.reportedMs, fromRunner.reportedMs);
            QCOMPARE(fromBoard.exitCode, fromRunner.exitCode);
            QCOMPARE(fromBoard.signal, fromRunner.signal);
        }
    }
};

// QTEST_MAIN creates a full QApplication, which the window's widgets, such as the QLabel result,
// need.
QTEST_MAIN(OneRuleTest)
#include "one_rule_test.moc"
