/*
 * Plays seeded plans with the tavmatch binary, whole, in shards and under faults, and checks what
 * plan, run and merge print and which exit codes they give. initTestCase plays two whole plans
 * once into a scratch folder shared by every test. Later tests copy those folders or pass them to
 * merge, stats and commands that must be refused, and compare each complete merge with the stats
 * of the first plan. Across the tests, exit code 0 marks a complete merge, 3 a merge with planned
 * games missing, and 2 input or a command line that is refused.
 */
#include "plan_fixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// Copies a folder with everything in it, as an organiser gathering folders from machines does.
bool copyFolder(const QString& from, const QString& to) {
    // cp -a keeps modes and timestamps, and when `to` does not exist yet it becomes the copy
    // itself rather than a folder inside it; QProcess::execute returns cp's exit code and a
    // negative value when cp cannot start or crashes, so only a finished copy gives true.
    return QProcess::execute("cp", {"-a", from, to}) == 0;
}

// A game folder counts only when it holds a game.json, so a folder without its record is left out;
// a missing games folder lists no entries and gives 0.
int finishedGames(const QString& dir) {
    int count = 0;
    for (const QString& game : QDir(dir + "/games").entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        count += QFile::exists(QString("%1/games/%2/game.json").arg(dir, game));
    return count;
}

// Counts newline bytes, so a last line without one is not counted; -1 for a file that cannot be
// opened keeps a missing log apart from an empty one, which gives 0.
int lineCount(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : -1;
}

// The rerun commands merge prints under each shard with missing games.
QStringList rerunCommands(const QByteArray& mergeErrors) {
    // Only lines indented by four spaces are taken, trimmed of that indent; every other line of
    // the error output is skipped.
    QStringList commands;
    for (const QByteArray& line : mergeErrors.split('\n'))
        if (line.startsWith("    "))
            commands.append(QString::fromLocal8Bit(line.trimmed()));
    return commands;
}

// One way per data row of foldersThatDoNotFitRefused to make merged folders disagree, plus
// SameFolderTwice, which must still merge.
enum Fault {
    AnotherPlan,
    RecordedTwiceDifferently,
    RecordOfAnotherPlan,
    NoPlan,
    CommandLineRunOfAnotherProgram,
    SameFolderTwice
};

} // namespace

// Lets QTest::addColumn<Fault> and QFETCH carry the enum through the test data.
Q_DECLARE_METATYPE(Fault)

// A plan played in shards, in one shared folder and in folders of their own, crashed and
// rerun, merges into what the whole plan gives on one machine; folders that do not fit
// together are refused.
class ShardMergeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(scratch.isValid());
        // One plan played whole, and another one, for the cases that mix them up.
        played = scratch.filePath("played");
        QCOMPARE(runTavmatch(seededPlan(played)).exitCode, 0);
        QCOMPARE(runTavmatch({"run", "--plan", played + "/plan.json"}).exitCode, 0);
        // A second argument to seededPlan gives a different plan, as planIsAFunctionOfTheOptions
        // shows with another value.
        other = scratch.filePath("other");
        QCOMPARE(runTavmatch(seededPlan(other, "8")).exitCode, 0);
        QCOMPARE(runTavmatch({"run", "--plan", other + "/plan.json"}).exitCode, 0);
        // The reference for every complete merge, always compared through resultsWithoutTimes on
        // both sides; with 16 games, four shards get 4 each and two shards 8 each.
        wholeResults = resultsWithoutTimes(runTavmatch({"stats", played, "--json"}).out);
        QCOMPARE(wholeResults["games"].toInt(), 16);
    }

    // The plan file loses nothing: a run of it plays the games the command line plays.
    void planPlaysTheGamesOfTheCommandLine() {
        QTemporaryDir dir;
        const QString plain = dir.filePath("plain");
        QStringList command = seededPlan(plain);
        // Dropping the first argument of the planning command leaves its options, which run as a
        // plain command line writing games.jsonl; that log must match the plan's single-shard log
        // byte for byte.
        command.removeFirst();
        QCOMPARE(runTavmatch(command).exitCode, 0);
        QFile plainLog(plain + "/games.jsonl");
        QFile planLog(played + "/games-shard-1-of-1.jsonl");
        QVERIFY(plainLog.open(QIODevice::ReadOnly) && planLog.open(QIODevice::ReadOnly));
        QCOMPARE(planLog.readAll(), plainLog.readAll());
    }

    void shardsInAnyFoldersMergeToTheWholeRun() {
        QTemporaryDir dir;
        const QString shared = dir.filePath("shared");
        const RunnerRun planned = runTavmatch(seededPlan(shared));
        QCOMPARE(planned.exitCode, 0);
        QVERIFY2(planned.out.startsWith("16 games planned"), planned.out.constData());
        const QString plan = shared + "/plan.json";
        const QString third = dir.filePath("third");
        const QString fourth = dir.filePath("fourth");
        // Shards 1 and 2 write into the plan's own folder, shards 3 and 4 into folders of their
        // own through --out, so the full merge must gather three folders.
        QCOMPARE(runTavmatch({"run", "--plan", plan, "--shard", "1/4"}).exitCode, 0);
        QCOMPARE(runTavmatch({"run", "--plan", plan, "--shard", "2/4"}).exitCode, 0);
        QCOMPARE(runTavmatch({"run", "--plan", plan, "--shard", "3/4", "--out", third}).exitCode,
                 0);
        QCOMPARE(runTavmatch({"run", "--plan", plan, "--shard", "4/4", "--out", fourth}).exitCode,
                 0);
        // 16 games over 4 shards gives 4 lines per shard log, whichever folder it landed in.
        QCOMPARE(lineCount(shared + "/games-shard-1-of-4.jsonl"), 4);
        QCOMPARE(lineCount(fourth + "/games-shard-4-of-4.jsonl"), 4);

        // Half the games in the shared folder: merge shows them as stats does.
        const RunnerRun half = runTavmatch({"merge", shared});
        // Only shards 1 and 2 are in this folder, 8 of 16 games: exit 3 marks the merge
        // incomplete, yet its table equals what stats prints for the same folder.
        QCOMPARE(half.exitCode, 3);
        QCOMPARE(half.out, runTavmatch({"stats", shared}).out);
        QVERIFY2(half.err.contains("8 of 16 planned games have no record"), half.err.constData());

        // The three folders together hold each of the 16 games once, so the merge is complete and
        // equals the whole run.
        const RunnerRun merged = runTavmatch({"merge", shared, third, fourth, "--json"});
        QCOMPARE(merged.exitCode, 0);
        QCOMPARE(resultsWithoutTimes(merged.out), wholeResults);
        QVERIFY(QJsonDocument::fromJson(merged.out).object()["complete"].toBool());
    }

    // Killed without a chance to tidy up, a shard leaves finished games or none, never half a
    // record; merge names what is missing, and its commands finish the run.
    void killedShardFinishedByTheCommandsMergeNames() {
        QTemporaryDir dir;
        const QString run = dir.filePath("run");
        QCOMPARE(runTavmatch(seededPlan(run)).exitCode, 0);
        // Started as its own QProcess so the test can kill it while it runs; shard 1/2 owns 8 of
        // the 16 games.
        QProcess shard;
        // The pause between turns keeps the shard busy long enough to be killed in a game.
        shard.start(TAVMATCH_PATH, {"run", "--plan", run + "/plan.json", "--shard", "1/2",
                                    "--concurrency", "2", "--delay", "40"});
        QVERIFY(shard.waitForStarted());
        // Waits up to 60 s for two finished records, then sends SIGKILL, which the process cannot
        // catch, so none of its own shutdown runs.
        QVERIFY(QTest::qWaitFor([&] { return finishedGames(run) >= 2; }, 60000));
        ::kill(static_cast<pid_t>(shard.processId()), SIGKILL);
        QVERIFY(shard.waitForFinished(60000));
        // Fewer than 8 finished records means the kill landed before the shard was done, so the
        // reruns below still have work.
        QVERIFY(finishedGames(run) < 8);
        // For each of the 16 game indexes, a game.json is either absent or accepted by gameRecord;
        // one that exists and fails it is the half record this rules out.
        for (int index = 0; index < 16; ++index)
            QVERIFY2(!QFile::exists(QString("%1/games/%2/game.json").arg(run).arg(index)) ||
                         gameRecord(run, index),
                     qPrintable(QString("half a record of game %1").arg(index)));

        // Shard 1/2 is partial and shard 2/2 never ran, so merge exits 3 and names both.
        const RunnerRun missing = runTavmatch({"merge", run});
        QCOMPARE(missing.exitCode, 3);
        QVERIFY2(missing.err.contains("shard 1/2: games"), missing.err.constData());
        QVERIFY2(missing.err.contains("shard 2/2 (never started)"), missing.err.constData());
        const QStringList commands = rerunCommands(missing.err);
        // One rerun command per shard with missing games, here one for each of the two shards.
        QCOMPARE(commands.size(), 2);
        for (const QString& command : commands)
            QCOMPARE(QProcess::execute("sh", {"-c", command + " > /dev/null"}), 0);

        // After both reruns the folder holds all 16 games, so the merge matches the whole run.
        const RunnerRun merged = runTavmatch({"merge", run, "--json"});
        QCOMPARE(merged.exitCode, 0);
        QCOMPARE(resultsWithoutTimes(merged.out), wholeResults);
    }

    // Each row gives the expected exit code and a piece of the error output; the last row's empty
    // message is contained in any output, so that row checks only the exit code and the table.
    void foldersThatDoNotFitRefused_data() {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("a second folder of another plan") << AnotherPlan << 2 << "another plan";
        QTest::newRow("a game recorded twice, differently")
            << RecordedTwiceDifferently << 2 << "two different records";
        QTest::newRow("a game of another plan slipped in")
            << RecordOfAnotherPlan << 2 << "is not the record of game 3";
        QTest::newRow("a folder without the plan") << NoPlan << 2 << "plan.json";
        QTest::newRow("a forced run of the command line in the plan's folder")
            << CommandLineRunOfAnotherProgram << 2 << "a run of the command line played p";
        QTest::newRow("the same folder twice and a copy: nothing counts twice")
            << SameFolderTwice << 0 << "";
    }

    void foldersThatDoNotFitRefused() {
        QFETCH(Fault, fault);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString first = dir.filePath("first");
        const QString second = dir.filePath("second");
        // Every case starts from a copy of the whole run, leaving the shared folder untouched;
        // unless a case changes it, the copy is merged together with `second`.
        QVERIFY(copyFolder(played, first));
        QStringList folders{first, second};
        switch (fault) {
        case AnotherPlan:
            QVERIFY(copyFolder(other, second));
            break;
        // Copies the run again, then rewrites game 3's record in the copy with another reason, so
        // the two folders hold game 3 with differing contents.
        case RecordedTwiceDifferently: {
            QVERIFY(copyFolder(played, second));
            const QString path = second + "/games/3/game.json";
            QFile record(path);
            QVERIFY(record.open(QIODevice::ReadOnly));
            QJsonObject json = QJsonDocument::fromJson(record.readAll()).object();
            record.close();
            json["reason"] = "played again";
            QVERIFY(tav::match::writeJsonFileAtomically(path, json));
            break;
        }
        case RecordOfAnotherPlan:
            // Game 3 of this plan is swapped for game 3 of the other plan, and only this folder is
            // merged.
            QVERIFY(QFile::remove(first + "/games/3/game.json"));
            QVERIFY(QFile::copy(other + "/games/3/game.json", first + "/games/3/game.json"));
            folders = {first};
            break;
        case NoPlan:
            // An empty folder, with no plan.json to check against.
            QVERIFY(QDir().mkpath(second));
            break;
        case CommandLineRunOfAnotherProgram: {
            // What the command line's run.json says after a resume with --force.
            const std::optional<QJsonObject> run = tav::match::readJsonFile(first + "/run.json");
            QVERIFY(run);
            // Changes the first player's sha256 in run.json to another value, so the recorded
            // program no longer matches the plan's.
            QJsonObject changed = *run;
            QJsonArray players = changed["players"].toArray();
            QJsonObject p = players[0].toObject();
            p["sha256"] = QString(64, '0');
            players[0] = p;
            changed["players"] = players;
            QVERIFY(tav::match::writeJsonFileAtomically(first + "/run.json", changed));
            folders = {first};
            break;
        }
        case SameFolderTwice:
            QVERIFY(copyFolder(played, second));
            // The same folder twice, once with a trailing slash, plus a full copy: every game
            // comes up three times with equal records, and the table must still equal the whole
            // run.
            folders = {first, first + "/", second};
            break;
        }

        const RunnerRun merged =
            runTavmatch(QStringList{"merge"} + folders + QStringList{"--json"});
        QCOMPARE(merged.exitCode, exitCode);
        QVERIFY2(merged.err.contains(message.toUtf8()), merged.err.constData());
        // A refused merge must leave standard output empty; an accepted one must give the whole
        // run's results.
        if (exitCode == 0)
            QCOMPARE(resultsWithoutTimes(merged.out), wholeResults);
        else
            QVERIFY2(merged.out.isEmpty(), "a table of input that does not fit together");
    }

    // A program rebuilt since the plan must not mix into its games unless asked, and then
    // merge says so.
    void changedProgramRefusedUnlessForced() {
        // The player is copied to p so that it can be changed without touching the shared build.
        QTemporaryDir dir;
        const QString program = dir.filePath("p");
        QVERIFY(QFile::copy(SEEDED_PLAYER_PATH, program));
        const QString run = dir.filePath("run");
        QStringList plan = seededPlan(run);
        // Points the plan's player p at the copy.
        plan.replace(plan.indexOf("p=" SEEDED_PLAYER_PATH), "p=" + program);
        QCOMPARE(runTavmatch(plan).exitCode, 0);
        QFile rebuilt(program);
        // Appending bytes changes the copy's content; the forced run below shows it still plays.
        QVERIFY(rebuilt.open(QIODevice::Append));
        rebuilt.write("another build");
        rebuilt.close();

        const QStringList shard{"run", "--plan", run + "/plan.json", "--shard", "1/2"};
        const RunnerRun refused = runTavmatch(shard);
        // Refused with exit 2 before anything is played: not even the games folder is created.
        QCOMPARE(refused.exitCode, 2);
        QVERIFY2(refused.err.contains("player p") && refused.err.contains("differs from the "
                                                                          "planned one"),
                 refused.err.constData());
        QVERIFY(!QDir(run + "/games").exists());

        // --force plays shard 1/2 anyway; merge then refuses the folder with 2, and with its own
        // --force accepts it but exits 3, since shard 2/2 was never played.
        QCOMPARE(runTavmatch(shard + QStringList{"--force"}).exitCode, 0);
        const RunnerRun mixed = runTavmatch({"merge", run});
        QCOMPARE(mixed.exitCode, 2);
        QVERIFY2(mixed.err.contains("shard 1/2 played p with another program"),
                 mixed.err.constData());
        QCOMPARE(runTavmatch({"merge", run, "--force"}).exitCode, 3);
    }

    // Merge says whether the test may stop, which missing games do not change once decided.
    void sprtOnMergeSaysWhetherTheTestMayStop() {
        QTemporaryDir dir;
        const QString quarter = dir.filePath("quarter");
        // Only shard 1/4 is played, 4 of 16 games.
        QCOMPARE(runTavmatch(seededPlan(quarter)).exitCode, 0);
        QCOMPARE(runTavmatch({"run", "--plan", quarter + "/plan.json", "--shard", "1/4"}).exitCode,
                 0);
        // One SPRT setting, passed unchanged to both merges.
        const QString setting = "0,200,0.2,0.2";

        // With 4 games the test is not decided: exit 3 for the missing games, and the text says it
        // goes on.
        const RunnerRun early = runTavmatch({"merge", quarter, "--sprt", setting});
        QCOMPARE(early.exitCode, 3);
        QVERIFY2(early.out.contains("continue: LLR") && early.out.contains("The test goes on."),
                 early.out.constData());

        // The whole run decides it: exit 0, and the JSON's sprt object reports decided with H0
        // accepted.
        const RunnerRun decided = runTavmatch({"merge", played, "--sprt", setting, "--json"});
        QCOMPARE(decided.exitCode, 0);
        const QJsonObject sprt = QJsonDocument::fromJson(decided.out).object()["sprt"].toObject();
        QVERIFY(sprt["decided"].toBool());
        QVERIFY(sprt["text"].toString().contains("accept H0"));

        // A setting with two of the four values is refused with 2.
        const RunnerRun unreadable = runTavmatch({"merge", played, "--sprt", "0,5"});
        QCOMPARE(unreadable.exitCode, 2);
    }

    // A plan written twice from the same options must be equal in content and hash; writing it
    // again into the same folder is accepted as already there, while other options there are
    // refused.
    void planIsAFunctionOfTheOptions() {
        QTemporaryDir dir;
        const QString again = dir.filePath("again");
        QCOMPARE(runTavmatch(seededPlan(again)).exitCode, 0);
        const auto planOf = [](const QString& folder) {
            QFile file(folder + "/plan.json");
            return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                                  : QJsonObject();
        };
        QCOMPARE(planOf(again)["plan"], planOf(played)["plan"]);
        QCOMPARE(planOf(again)["planHash"], planOf(played)["planHash"]);

        const RunnerRun same = runTavmatch(seededPlan(again));
        QCOMPARE(same.exitCode, 0);
        QVERIFY(same.out.contains("already there"));
        const RunnerRun changed = runTavmatch(seededPlan(again, "9"));
        QCOMPARE(changed.exitCode, 2);
        QVERIFY2(changed.err.contains("holds another plan"), changed.err.constData());
    }

    // PLAN, GAME and EDITED are placeholders that commandLinesRefused replaces with played's plan,
    // its game 0 record and an edited copy of the plan in a folder of the row's own; every row
    // must be refused with exit 2 and its message.
    void commandLinesRefused_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const QString plan = "PLAN";
        QTest::newRow("a plan's run given a planned option")
            << QStringList{"run", "--plan", plan, "--games", "4"} << "--games comes from the plan";
        QTest::newRow("shard 0") << QStringList{"run", "--plan", plan, "--shard", "0/4"}
                                 << "--shard 0/4";
        QTest::newRow("shard beyond the count")
            << QStringList{"run", "--plan", plan, "--shard", "5/4"} << "--shard 5/4";
        QTest::newRow("a shard without a plan")
            << QStringList{"--player", "a=x", "--player", "b=y", "--shard", "1/2", "--out", "o"}
            << "--shard needs --plan";
        QTest::newRow("an SPRT on one shard")
            << QStringList{"run", "--plan", plan, "--shard", "1/2", "--sprt", "0,5,0.05,0.05"}
            << "merge";
        QTest::newRow("a plan that is not one")
            << QStringList{"run", "--plan", "GAME"} << "not a plan written by tavmatch plan";
        QTest::newRow("an edited plan")
            << QStringList{"run", "--plan", "EDITED"} << "has been changed since it was written";
        QTest::newRow("an SPRT in a plan")
            << QStringList{"plan",   "--player",      "a=x",   "--player", "b=y",
                           "--sprt", "0,5,0.05,0.05", "--out", "o"}
            << "--sprt is not part of a plan";
        QTest::newRow("merge of nothing") << QStringList{"merge"} << "merge DIR...";
    }

    void commandLinesRefused() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QFile original(played + "/plan.json");
        QVERIFY(original.open(QIODevice::ReadOnly));
        QByteArray edited = original.readAll();
        // The copy then differs from what plan wrote, which the EDITED row expects to be noticed.
        edited.replace("\"marginMs\": 0", "\"marginMs\": 5");
        QFile editedFile(dir.filePath("plan.json"));
        QVERIFY(editedFile.open(QIODevice::WriteOnly) && editedFile.write(edited) > 0);
        editedFile.close();
        // replaceInStrings works inside each argument, so a placeholder counts wherever it stands;
        // rows without one pass through unchanged.
        arguments.replaceInStrings("PLAN", played + "/plan.json");
        arguments.replaceInStrings("GAME", played + "/games/0/game.json");
        arguments.replaceInStrings("EDITED", dir.filePath("plan.json"));

        // A refused command must not add a finished game to the shared run.
        const int before = finishedGames(played);
        const RunnerRun run = runTavmatch(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
        QCOMPARE(finishedGames(played), before);
    }

private:
    // Removed with its contents when the test object goes, after all tests.
    QTemporaryDir scratch;
    // Whole run of the seeded plan, read by the tests and copied before any change.
    QString played;
    // Whole run of a second, different plan.
    QString other;
    // The whole run's results, the target of every complete merge.
    QJsonObject wholeResults;
};

// Runs the tests with a QCoreApplication, as nothing here needs a GUI.
QTEST_GUILESS_MAIN(ShardMergeTest)
#include "shard_merge_test.moc"
