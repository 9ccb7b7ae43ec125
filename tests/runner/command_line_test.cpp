/*
 * Runs the tavmatch command through runTavmatch and checks that bad commands are refused before
 * any game is played, and that a changed player program or a changed plan is refused when a run is
 * resumed. Each data row pairs a list of arguments with a fragment of the expected error. The row
 * test builds a fresh PlayerFolder holding every file any row names, adds --out, and then expects
 * exit status 2, that fragment on stderr and no run folder. The resume test calls tavmatch several
 * times on one run folder, so its steps depend on the order they run in.
 */
#include "player_folder.h"
#include "positions.h"
#include "runner_process.h"

#include <QDir>
#include <QTest>

// Whatever is wrong with the command, the players or the maps is found before any game: a
// message, exit status 2, and no run folder.
class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void refusedBeforeAnyGame_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");

        // Two valid players come first, so each row that extends `two` adds exactly one fault.
        const QStringList two{"--player", "a=good", "--player", "b=good"};
        QTest::newRow("missing player program")
            << QStringList{"--player", "a=good", "--player", "b=missing"} << "no file at";
        QTest::newRow("player without the run bit")
            << QStringList{"--player", "a=good", "--player", "b=plain.txt"}
            << "is not an executable file";
        QTest::newRow("one player") << QStringList{"--player", "a=good"} << "two --player";
        QTest::newRow("unreadable map")
            << two + QStringList{"--map", "garbage.txt"} << "Corrupted team symbol";
        QTest::newRow("map of another game type")
            << two + QStringList{"--map", "third.txt"} << "Asterisks detected";
        QTest::newRow("decided map")
            << two + QStringList{"--map", "decided.txt"} << "no side to move";
        QTest::newRow("unknown game type") << two + QStringList{"--type", "4"} << "--type 4";
        QTest::newRow("openings without plies")
            << two + QStringList{"--openings", "3"} << "N:PLIES";
        QTest::newRow("sprt with three players")
            << two + QStringList{"--player", "c=good", "--sprt", "0,5,0.05,0.05"}
            << "exactly two players";
        QTest::newRow("sprt setting unreadable") << two + QStringList{"--sprt", "0,5"} << "--sprt";
        QTest::newRow("unknown option") << two + QStringList{"--colour", "red"} << "colour";
        QTest::newRow("gauntlet of nobody") << two + QStringList{"--gauntlet", "c"} << "no player";
    }

    // Every row writes all the files again into its own PlayerFolder, so no row depends on another
    // row's leftovers.
    void refusedBeforeAnyGame() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        PlayerFolder folder;
        folder.writeProgram("good", players::leavesFileAlone());
        // The false flag gives this file the role that the "player without the run bit" row
        // expects tavmatch to refuse as not executable.
        folder.writeProgram("plain.txt", players::leavesFileAlone(), false);
        folder.write("garbage.txt", "garbage\n");
        folder.write("third.txt", positionFile("A 1 U", "0 30.0", "0 30.0", boards::thirdMap()));
        folder.write("decided.txt", positionFile("A 1 A", "0 30.0", "0 30.0", boards::firstMap()));

        // --out is always added last, so the folder that must stay absent is the same for every
        // row.
        const RunnerRun run = runTavmatch(arguments + QStringList{"--out", folder.path("run")});
        QCOMPARE(run.exitCode, 2);
        // On failure, QVERIFY2 prints the whole stderr, which shows what was said instead.
        QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
        QVERIFY(!QDir(folder.path("run")).exists());
    }

    // A changed player program must not mix into the games of the old one unless asked.
    void changedPlayerRefusedOnResume() {
        PlayerFolder folder;
        folder.writeProgram("good", players::leavesFileAlone());
        const QStringList command{"--player", "a=" + folder.path("good"),
                                  "--player", "b=" + folder.path("good"),
                                  "--games",  "1",
                                  "--out",    folder.path("run")};
        QCOMPARE(runTavmatch(command).exitCode, 0);
        QCOMPARE(runTavmatch(command).exitCode, 0); // nothing left to play, nothing refused

        // Adding a shell comment line changes the file's contents but not what it does, so only a
        // change check can cause the refusal.
        folder.writeProgram("good", "# another version\n" + players::leavesFileAlone());
        const RunnerRun refused = runTavmatch(command);
        QCOMPARE(refused.exitCode, 2);
        QVERIFY(refused.err.contains("has changed"));
        // The --force run must still exit 0, which shows the refusal can be overridden.
        QCOMPARE(runTavmatch(command + QStringList{"--force"}).exitCode, 0);

        // This runs after the forced run on the same folder, and only --time differs from the
        // stored command.
        const RunnerRun otherPlan = runTavmatch(command + QStringList{"--time", "5"});
        QCOMPARE(otherPlan.exitCode, 2);
        QVERIFY(otherPlan.err.contains("another --out"));
    }
};

// QTEST_GUILESS_MAIN starts a QCoreApplication, which is enough here because no widget is created.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
