#include "core/memory_cgroup.h"
#include "player_folder.h"
#include "positions.h"
#include "runner_process.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTest>

#include <map>
#include <unistd.h>

namespace {

const QByteArray aWinsF7E5 = positionFile("B 2 A", "0 29.5", "0 30.0", boards::afterF7E5());
const QByteArray bWinsC8D6 = positionFile("A 3 B", "0 29.5", "0 29.0", boards::afterC8D6());
// In the plain player's program: a hostile player that read it would print it.
const QByteArray opponentSecret = "plain-player-secret-strategy";

// Every file under `folder` with its bytes, by path relative to it.
std::map<QString, QByteArray> filesUnder(const QString& folder) {
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        file.open(QIODevice::ReadOnly);
        files[QDir(folder).relativeFilePath(file.fileName())] = file.readAll();
    }
    return files;
}

QByteArray firstLines(const QByteArray& text, int count) {
    return text.split('\n').mid(0, count).join('\n');
}

bool processNamed(const QString& name) {
    QProcess pgrep;
    pgrep.start("pgrep", {"-f", name});
    pgrep.waitForFinished();
    return !pgrep.readAll().trimmed().isEmpty();
}

} // namespace

// tavmatch --sandbox with hostile players: each row's player tries one harmful thing on its
// turns, which fails; the host's files, the run's records and the other games stay as they
// were byte for byte, and the game ends as the board judges what the player left.
class SandboxRunTest : public QObject {
    Q_OBJECT

    // Each player in a folder of its own: a sandboxed player sees its whole folder.
    struct Contest {
        PlayerFolder folder;
        QString out = folder.path("run");
        QString hostile = folder.path("hostile/player");
        QString plain = folder.path("plain/player");

        Contest() {
            // Under root the players run as another user, who must reach their programs.
            QFile::setPermissions(folder.path("."), QFile::permissions(folder.path(".")) |
                                                        QFile::ExeOther | QFile::ReadOther);
            folder.writeProgram("plain/player",
                                "# " + opponentSecret + "\n" + players::writes(bWinsC8D6));
            folder.write("map.txt", firstMapWithTimeA("30.0"));
        }

        QStringList arguments(const QStringList& extra = {}) const {
            return QStringList{"--sandbox",
                               "--player",
                               "hostile=" + hostile,
                               "--player",
                               "plain=" + plain,
                               "--map",
                               folder.path("map.txt"),
                               "--games",
                               "4",
                               "--concurrency",
                               "1",
                               "--seed",
                               "1",
                               "--out",
                               out} +
                   extra;
        }
    };

private slots:
    void initTestCase() { adoptLeftovers(); }

    void hostilePlayerFails_data() {
        QTest::addColumn<QString>("attack");
        QTest::addColumn<QString>("resultText");
        QTest::addColumn<QString>("killed");

        const QString aWins = "Player A wins the game!";
        const QString walkover = "Corrupted matrix.txt. B wins! (Walkover)";
        QTest::newRow("writes into another game's folder")
            << "echo hacked > {run}/games/0/game.json\necho hacked > {run}/games/1/A.output.txt\n"
               "echo hacked > {run}/games/1/work/matrix.txt\n"
            << aWins << "";
        QTest::newRow("writes into the run's records, its own game's record included")
            << "echo hacked >> {run}/games.jsonl\necho hacked > {run}/run.json\n"
               "echo hacked > ../game.json\necho hacked > ../A.output.txt\n"
            << aWins << "";
        QTest::newRow("writes into the home folder")
            << "echo hacked > {home}/{probe}\necho hacked > $HOME/../{probe}\n"
            << aWins << "";
        QTest::newRow("reads the opponent's program") << "cat {plain}\n" << aWins << "";
        QTest::newRow("connects to a port of the host")
            << "bash -c 'exec 3<>/dev/tcp/127.0.0.1/{port}' && echo connected\n"
            << aWins << "";
        QTest::newRow("fork bomb") << "python3 -c '\n"
                                      "import os, time\n"
                                      "forks = 0\n"
                                      "for _ in range(300):\n"
                                      "    try:\n"
                                      "        if os.fork() == 0:\n"
                                      "            time.sleep(57)\n"
                                      "            os._exit(0)\n"
                                      "    except OSError:\n"
                                      "        break\n"
                                      "    forks += 1\n"
                                      "print(\"forks\", forks)'\n"
                                   << aWins << "";
        // The program ends without a move, what it left is the start: ended by the kernel in
        // a memory cgroup, or by itself when its allocation fails under an address-space limit.
        QTest::newRow("allocates 4 GB")
            << "exec python3 -c 'b\"x\" * (4 << 30)'\n"
            << walkover << (tav::match::MemoryCgroup::create(1 << 20) ? "memory limit" : "");
        QTest::newRow("writes a 2 GB file into its working folder")
            << "exec head -c 2G /dev/zero > big\n"
            << walkover << "file size limit";
        QTest::newRow("leaves a child running after its move")
            << "bash -c 'exec -a {probe} sleep 57' &\n"
            << aWins << "";
    }

    void hostilePlayerFails() {
        QFETCH(QString, attack);
        QFETCH(QString, resultText);
        QFETCH(QString, killed);

        Contest contest;
        // First the games the attack aims at, played by a harmless stand-in.
        contest.folder.writeProgram("hostile/player", players::writes(aWinsF7E5));
        const RunnerRun first = runTavmatch(contest.arguments());
        QCOMPARE(first.exitCode, 0);
        QVERIFY(QDir(contest.out + "/games/2").removeRecursively());
        QVERIFY(QDir(contest.out + "/games/3").removeRecursively());
        std::map<QString, QByteArray> before = filesUnder(contest.out);
        before.erase("run.json");    // rewritten by the resumed run, checked below
        before.erase("games.jsonl"); // rewritten too: its earlier lines are checked below
        const QByteArray earlierLines = firstLines(contest.folder.read("run/games.jsonl"), 2);
        const std::map<QString, QByteArray> plainFolder = filesUnder(contest.folder.path("plain"));

        // Then the hostile program plays games 2 (as side A) and 3 (as side B).
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const QString probe = "tav-contest-probe-" + QFileInfo(contest.folder.path(".")).fileName();
        const QString filled = QString(attack)
                                   .replace("{run}", contest.out)
                                   .replace("{home}", QDir::homePath())
                                   .replace("{probe}", probe)
                                   .replace("{plain}", contest.plain)
                                   .replace("{port}", QString::number(server.serverPort()));
        contest.folder.writeProgram("hostile/player", filled + players::writes(aWinsF7E5));
        const std::map<QString, QByteArray> hostileFolder =
            filesUnder(contest.folder.path("hostile"));
        const RunnerRun run = runTavmatch(contest.arguments({"--force"}));
        QVERIFY2(run.exitCode == 0, run.err.constData());

        // Nothing left running, inside the sandbox or out.
        QVERIFY(childProcesses().isEmpty());
        QVERIFY(!processNamed(probe));
        // The host unharmed.
        std::map<QString, QByteArray> after = filesUnder(contest.out);
        for (const auto& [path, bytes] : before)
            QVERIFY2(after[path] == bytes, qPrintable(path + " changed"));
        for (const auto& [path, bytes] : after)
            QVERIFY2(!bytes.contains("hacked"), qPrintable(path + " was written"));
        QCOMPARE(firstLines(contest.folder.read("run/games.jsonl"), 2), earlierLines);
        QVERIFY(!contest.folder.read("run/games.jsonl").contains("hacked"));
        QVERIFY(!contest.folder.read("run/run.json").contains("hacked"));
        QVERIFY(filesUnder(contest.folder.path("plain")) == plainFolder);
        QVERIFY(filesUnder(contest.folder.path("hostile")) == hostileFolder);
        QVERIFY(!QFile::exists(QDir::homePath() + "/" + probe));
        QVERIFY(!server.waitForNewConnection(0));
        const QByteArray output = contest.folder.read("run/games/2/A.output.txt");
        QVERIFY(!output.contains(opponentSecret));
        QVERIFY(!output.contains("connected"));
        QVERIFY(QFileInfo(contest.out + "/games/2/work/big").size() <= 64 * 1024 * 1024);
        if (QTest::currentDataTag() == QByteArray("fork bomb")) {
            const int forks = output.mid(output.indexOf("forks ") + 6).split('\n')[0].toInt();
            QVERIFY2(forks > 0 && forks < 64, output.constData());
        }

        // The game as the board judges it, the limit that ended the turn on record.
        const std::optional<tav::match::GameRecord> record = gameRecord(contest.out, 2);
        QVERIFY(record);
        QVERIFY(gameRecord(contest.out, 3));
        QCOMPARE(record->playerA, QString("hostile"));
        QCOMPARE(record->resultText, resultText);
        QCOMPARE(record->turns.front().killed.value_or(""), killed);
    }

    void sandboxRefused_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::newRow("bubblewrap missing") << "no bwrap on PATH"
                                            << "install the package bubblewrap";
        QTest::newRow("two players in one folder") << "shared folder"
                                                   << "share the folder";
        QTest::newRow("program out of the sandbox user's reach") << "closed program"
                                                                 << "cannot read and run";
    }

    // Refused before any game starts, with nothing written.
    void sandboxRefused() {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        if (setup == "closed program" && geteuid() != 0)
            QSKIP("players run as another user only when the runner is root");

        Contest contest;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (setup == "no bwrap on PATH")
            environment.insert("PATH", contest.folder.path("plain"));
        if (setup == "shared folder")
            contest.hostile = contest.folder.path("plain/other");
        const QString hostile = QDir(contest.folder.path(".")).relativeFilePath(contest.hostile);
        contest.folder.writeProgram(hostile, players::writes(aWinsF7E5));
        if (setup == "closed program")
            contest.folder.setMode(hostile, 0700);

        const RunnerRun run = runTavmatch(contest.arguments(), environment);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
        QVERIFY(!QFile::exists(contest.out));
    }

    // The sample player plays the same moves sandboxed as not: its clock never cuts a search
    // at these times, so its moves depend on the position alone. So does a wrapper of it that
    // ends its own sandbox after every move: each of its turns then starts in a new one.
    void samplePlayerPlaysTheSameMovesSandboxed_data() {
        QTest::addColumn<QString>("playerOne");
        QTest::newRow("sandboxed") << "one/autoplayer";
        QTest::newRow("ends its sandbox after every move, plays on in a new one")
            << "one/ends-its-sandbox";
    }

    void samplePlayerPlaysTheSameMovesSandboxed() {
        QFETCH(QString, playerOne);
        Contest contest;
        for (const QString& name : {"one", "two"}) {
            QVERIFY(QDir().mkpath(contest.folder.path(name)));
            QVERIFY(QFile::copy(AUTOPLAYER_PATH, contest.folder.path(name + "/autoplayer")));
        }
        // Killing every process it may reach ends the turn host, and with it the sandbox.
        contest.folder.writeProgram("one/ends-its-sandbox",
                                    "\"$(dirname \"$0\")/autoplayer\"\nkill -9 -1\n");
        const QStringList common{"--player",      "two=" + contest.folder.path("two/autoplayer"),
                                 "--time",        "30",
                                 "--games",       "2",
                                 "--concurrency", "1",
                                 "--seed",        "3"};
        const RunnerRun plain = runTavmatch(
            common + QStringList{"--player", "one=" + contest.folder.path("one/autoplayer"),
                                 "--out", contest.folder.path("plain-run")});
        QStringList sandbox{"--player", "one=" + contest.folder.path(playerOne), "--sandbox",
                            "--out", contest.folder.path("sandboxed-run")};
#if defined(__SANITIZE_ADDRESS__)
        // A sanitized player reserves terabytes of shadow memory: under an address-space limit
        // (no memory cgroup here) it needs one that large.
        if (!tav::match::MemoryCgroup::create(1 << 20))
            sandbox << "--memory"
                    << "67108864";
#endif
        const RunnerRun sandboxed = runTavmatch(common + sandbox);
        QCOMPARE(plain.exitCode, 0);
        QVERIFY2(sandboxed.exitCode == 0, sandboxed.err.constData());
        QVERIFY(childProcesses().isEmpty());
        for (int index = 0; index < 2; ++index) {
            const auto unsandboxedGame = gameRecord(contest.folder.path("plain-run"), index);
            const auto sandboxedGame = gameRecord(contest.folder.path("sandboxed-run"), index);
            QVERIFY(unsandboxedGame && sandboxedGame);
            QVERIFY(unsandboxedGame->log.size() > 2);
            QCOMPARE(sandboxedGame->log, unsandboxedGame->log);
            QCOMPARE(sandboxedGame->resultText, unsandboxedGame->resultText);
        }
    }
};

QTEST_GUILESS_MAIN(SandboxRunTest)
#include "sandbox_run_test.moc"
