/*
 * Runs the tavmatch binary as a real process on seeded runs between two copies of the seeded
 * player and checks the records it leaves. One run goes through uninterrupted; a second, slowed by
 * a pause between turns, gets SIGINT once two game records exist and is then started again with
 * the same arguments. After that its games log and its stats output must match the first run's,
 * with wall-time fields dropped. Other cases check the stats JSON against the per-game records,
 * and that an SPRT bound ends a long run early.
 */
#include "player_folder.h"
#include "runner_process.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>

#include <csignal>

namespace {

// The pause between turns is not part of the plan; it keeps a run going long enough to be
// interrupted in the middle.
QStringList seededRun(const QString& out, int delayMs = 0) {
    // Every argument but the pause is the same for the whole run and the stopped one, which is
    // what lets their records be compared.
    return {"--player",      "p=" SEEDED_PLAYER_PATH,
            "--player",      "q=" SEEDED_PLAYER_PATH,
            "--type",        "3",
            "--games",       "8",
            "--seed",        "11",
            "--concurrency", "2",
            "--delay",       QString::number(delayMs),
            "--out",         out};
}

// Looks at indexes 0 to 7 to match --games 8; each QFile::exists adds 0 or 1, so the sum is the
// number of games with a record.
int finishedGames(const QString& out) {
    int count = 0;
    for (int index = 0; index < 8; ++index)
        count += QFile::exists(QString("%1/games/%2/game.json").arg(out).arg(index));
    return count;
}

// The standings without the largest misreports, which are wall times.
QJsonArray standingsWithoutTimes(const QByteArray& json) {
    // A missing or malformed document gives an empty object here and so an empty array.
    QJsonArray rows = QJsonDocument::fromJson(json).object()["standings"].toArray();
    // Writing through the QJsonValueRef replaces the row inside rows, so the edited copy must be
    // assigned back.
    for (QJsonValueRef row : rows) {
        QJsonObject object = row.toObject();
        object.remove("largestMisreportMs");
        row = object;
    }
    return rows;
}

QByteArray tableOf(const QByteArray& runOutput) {
    // Keeps what follows the line holding "Standings after", that is the table itself, for
    // comparison with what the stats subcommand prints.
    return runOutput.mid(runOutput.indexOf('\n', runOutput.indexOf("Standings after")) + 1);
}

} // namespace

// A run stopped by Ctrl-C and resumed with the same command ends as a run never stopped, and
// the records alone give the table the run printed.
class ResumeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { adoptLeftovers(); }

    void interruptedRunResumesToTheSameTable() {
        PlayerFolder folder;
        const QString whole = folder.path("whole");
        const RunnerRun wholeRun = runTavmatch(seededRun(whole));
        QCOMPARE(wholeRun.exitCode, 0);
        const RunnerRun wholeStats = runTavmatch({"stats", whole});
        QCOMPARE(wholeStats.exitCode, 0);
        // The stats subcommand must rebuild, from the records alone, the table the run printed at
        // its end.
        QCOMPARE(wholeStats.out, tableOf(wholeRun.out));

        const QString stopped = folder.path("stopped");
        QProcess interrupted;
        interrupted.start(TAVMATCH_PATH, seededRun(stopped, 40));
        QVERIFY(interrupted.waitForStarted());
        // Waits up to 60 s for two records, so the signal comes after some games are done and, as
        // checked below, before all eight are.
        QVERIFY(QTest::qWaitFor([&] { return finishedGames(stopped) >= 2; }, 60000));
        ::kill(static_cast<pid_t>(interrupted.processId()), SIGINT);
        QVERIFY(interrupted.waitForFinished(60000));
        // 130 is 128 plus 2, the number of SIGINT, the usual exit code for a run ended by that
        // signal.
        QCOMPARE(interrupted.exitCode(), 130);
        QVERIFY(interrupted.readAllStandardError().contains("stopped by signal 2"));
        QVERIFY2(childProcesses().isEmpty(), "a player's process outlived the interrupted run");
        QVERIFY(finishedGames(stopped) < 8);

        // Same arguments and the same out folder as the stopped run.
        const RunnerRun resumed = runTavmatch(seededRun(stopped, 40));
        QCOMPARE(resumed.exitCode, 0);
        QVERIFY(resumed.out.contains("Resuming"));
        QCOMPARE(finishedGames(stopped), 8);

        QFile wholeLog(whole + "/games.jsonl");
        QFile stoppedLog(stopped + "/games.jsonl");
        QVERIFY(wholeLog.open(QIODevice::ReadOnly) && stoppedLog.open(QIODevice::ReadOnly));
        // Byte-for-byte equality means the log does not depend on where the run was stopped.
        QCOMPARE(stoppedLog.readAll(), wholeLog.readAll());
        const RunnerRun wholeJson = runTavmatch({"stats", whole, "--json"});
        const RunnerRun stoppedJson = runTavmatch({"stats", stopped, "--json"});
        // largestMisreportMs is a wall time that differs from run to run; the pairs table has no
        // such field and is compared whole.
        QCOMPARE(standingsWithoutTimes(stoppedJson.out), standingsWithoutTimes(wholeJson.out));
        QCOMPARE(QJsonDocument::fromJson(stoppedJson.out).object()["pairs"],
                 QJsonDocument::fromJson(wholeJson.out).object()["pairs"]);
    }

    // Standings rows of the uninterrupted run agree with its records.
    void statsJsonCountsTheRecords() {
        PlayerFolder folder;
        const QString out = folder.path("run");
        QCOMPARE(runTavmatch(seededRun(out)).exitCode, 0);
        const QJsonObject table =
            QJsonDocument::fromJson(runTavmatch({"stats", out, "--json"}).out).object();
        int winsOfP = 0, drawsOfP = 0;
        for (int index = 0; index < 8; ++index) {
            const std::optional<tav::match::GameRecord> record = gameRecord(out, index);
            QVERIFY(record);
            // A result of A or B names the winning side; any other result leaves winner empty and
            // is counted as a draw.
            const QString winner = record->result == "A"   ? record->playerA
                                   : record->result == "B" ? record->playerB
                                                           : QString();
            winsOfP += winner == "p";
            drawsOfP += winner.isEmpty();
        }
        QCOMPARE(table["games"].toInt(), 8);
        for (const QJsonValue& row : table["standings"].toArray()) {
            const QJsonObject player = row.toObject();
            if (player["player"] != "p")
                continue;
            QCOMPARE(player["wins"].toInt(), winsOfP);
            QCOMPARE(player["draws"].toInt(), drawsOfP);
            // One point a win and half a draw: 3 wins and 2 draws give 4.0.
            QCOMPARE(player["points"].toDouble(), winsOfP + drawsOfP / 2.0);
        }
        QCOMPARE(table["pairs"].toObject()["player"].toString(), QString("p"));
    }

    // The sequential test ends a run that has seen enough, and says which hypothesis won.
    void sprtStopsTheRun() {
        PlayerFolder folder;
        const QString out = folder.path("run");
        const RunnerRun run =
            runTavmatch({"--player", "p=" SEEDED_PLAYER_PATH, "--player", "q=" SEEDED_PLAYER_PATH,
                         "--type", "3", "--games", "400", "--seed", "2", "--concurrency", "1",
                         "--sprt", "0,150,0.2,0.2", "--out", out});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains("Stopped early: SPRT for p"), run.out.constData());
        QVERIFY(run.out.contains("accept H0"));
        // Record 399 would belong to the last of the 400 games, so its absence shows the run
        // stopped before its end.
        QVERIFY(!gameRecord(out, 399));
    }
};

QTEST_GUILESS_MAIN(ResumeTest)
#include "resume_test.moc"
