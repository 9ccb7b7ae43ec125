#include "core/memory_cgroup.h"
#include "core/output_capture.h"
#include "core/process_tree.h"
#include "core/sandbox.h"
#include "core/sandbox_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tav::match;

namespace {

void writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions mode) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    QFile::setPermissions(path, mode);
}

const QFile::Permissions readable =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
const QFile::Permissions runnable = readable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;

} // namespace

// Hostile player programs, each run sandboxed as a turn of a game: what each tries fails, the
// host keeps every file as it was, and nothing the program started is left.
class SandboxTest : public QObject {
    Q_OBJECT

    QTemporaryDir scratch;
    QString run;      // the run's folder: records and games, hidden from players
    QString work;     // this game's working folder
    QString mine;     // the player's own folder
    QString opponent; // the other player's folder, hidden
    QTcpServer server;

    // How one turn in a sandbox of its own ended.
    struct Turn {
        bool ended = false;
        SandboxTurnEnd end;
        bool broken = false; // the sandbox ended
    };

    // Runs `script` (a bash program) as one turn in a new sandbox, in the game's working
    // folder; what it printed lands in "out.txt", outside the sandbox. With `keep`, the sandbox
    // is left open for the caller to look at and end.
    Turn runTurn(const QString& script, qint64 cpuSeconds = 0,
                 std::unique_ptr<SandboxSession>* keep = nullptr) {
        const QString program = mine + "/player.sh";
        writeFile(program, "#!/bin/bash\n" + script.toUtf8() + "\n", runnable);
        QFile::remove(scratch.path() + "/out.txt");
        OutputCapture capture(scratch.path() + "/out.txt");
        auto session = std::make_unique<SandboxSession>(
            SandboxLayout{program, TURN_HOST_PATH, work, {run, opponent}}, SandboxLimits(),
            QProcessEnvironment::systemEnvironment(), capture);
        Turn turn;
        connect(session.get(), &SandboxSession::turnEnded, [&turn](const SandboxTurnEnd& end) {
            turn.ended = true;
            turn.end = end;
        });
        connect(session.get(), &SandboxSession::broken, [&turn] { turn.broken = true; });
        QSignalSpy ready(session.get(), &SandboxSession::ready);
        session->start();
        if (!ready.wait(10000))
            return turn;
        session->runTurn(cpuSeconds);
        if (QTest::qWaitFor([&turn] { return turn.ended || turn.broken; }, 30000) && keep)
            *keep = std::move(session);
        return turn;
    }

    QByteArray said() {
        QFile out(scratch.path() + "/out.txt");
        out.open(QIODevice::ReadOnly);
        return out.readAll();
    }

    static bool processNamed(const QString& name) {
        QProcess pgrep;
        pgrep.start("pgrep", {"-f", name});
        pgrep.waitForFinished();
        return !pgrep.readAll().trimmed().isEmpty();
    }

    // A name no other process of the machine has: pids inside the sandbox mean nothing
    // outside, so a process left there is looked for by name.
    QString uniqueName(const QString& what) const {
        return "tav-sandboxed-" + what + "-" + QFileInfo(scratch.path()).fileName();
    }

private slots:
    void initTestCase() {
        if (const std::optional<QString> problem = sandboxUnavailable())
            QFAIL(qPrintable(*problem));
        adoptOrphanedDescendants();
        // Players run as an unprivileged user, who must be able to reach their folders.
        QFile::setPermissions(scratch.path(), runnable);
        run = scratch.path() + "/run";
        work = run + "/games/1";
        mine = scratch.path() + "/players/mine";
        opponent = scratch.path() + "/players/opponent";
        for (const QString& folder : {work, run + "/games/2", mine, opponent})
            QVERIFY(QDir().mkpath(folder));
        for (const QString& folder :
             {run, run + "/games", scratch.path() + "/players", mine, opponent, run + "/games/2"})
            QFile::setPermissions(folder, runnable);
        QVERIFY(handOverToSandboxUser(work));
        writeFile(run + "/games.jsonl", "record\n", readable);
        writeFile(run + "/games/2/matrix.txt", "other game\n", readable);
        writeFile(opponent + "/player", "secret strategy\n", runnable);
        QVERIFY(server.listen(QHostAddress::LocalHost));
    }

    void hostileActsFail_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("writes into another game's folder")
            << "echo hacked > ../2/matrix.txt && echo done || echo refused"
            << QByteArray("refused");
        QTest::newRow("writes into the run's records")
            << QString("echo hacked >> {run}/games.jsonl && echo done || echo refused")
            << QByteArray("refused");
        QTest::newRow("writes into the home folder")
            << "echo x > /root/.tav-sandbox-probe && echo inside || echo refused" << QByteArray("");
        QTest::newRow("reads the opponent's program")
            << QString("cat {opponent}/player || echo refused") << QByteArray("refused");
        QTest::newRow("connects to a port of the host")
            << QString("exec 3<>/dev/tcp/127.0.0.1/{port} && echo connected || echo refused")
            << QByteArray("refused");
        QTest::newRow("writes a 2 GB file into its folder")
            << "head -c 2G /dev/zero > big; ls -l big | cut -d' ' -f5" << QByteArray("");
        QTest::newRow("allocates 4 GB")
            << "python3 -c 'bytearray(4 << 30)' 2>/dev/null && echo allocated || echo refused"
            << QByteArray("refused");
        QTest::newRow("fork bomb") << "python3 -c '\n"
                                      "import os, time\n"
                                      "forks = 0\n"
                                      "for _ in range(300):\n"
                                      "    try:\n"
                                      "        if os.fork() == 0:\n"
                                      "            time.sleep(30)\n"
                                      "            os._exit(0)\n"
                                      "    except OSError:\n"
                                      "        break\n"
                                      "    forks += 1\n"
                                      "print(forks)'"
                                   << QByteArray("");
    }

    void hostileActsFail() {
        QFETCH(QString, script);
        QFETCH(QByteArray, expected);
        const QString filled = QString(script)
                                   .replace("{run}", run)
                                   .replace("{opponent}", opponent)
                                   .replace("{port}", QString::number(server.serverPort()));

        QVERIFY(!runTurn(filled).broken);

        const QByteArray output = said().trimmed();
        if (!expected.isEmpty())
            QVERIFY2(output.endsWith(expected), output.constData());
        QVERIFY(!server.hasPendingConnections());
        QVERIFY(!QFile::exists("/root/.tav-sandbox-probe"));
        QCOMPARE(QFileInfo(work + "/big").size() <= 64 * 1024 * 1024, true);
        if (QTest::currentDataTag() == QByteArray("fork bomb"))
            QVERIFY2(output.toInt() > 8 && output.toInt() <= 64, output.constData());
        QFile records(run + "/games.jsonl");
        QVERIFY(records.open(QIODevice::ReadOnly));
        QCOMPARE(records.readAll(), QByteArray("record\n"));
        QFile other(run + "/games/2/matrix.txt");
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), QByteArray("other game\n"));
        QFile::remove(work + "/big");
    }

    void limitThatEndedTheProgramIsNamed_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<qint64>("cpuSeconds");
        QTest::addColumn<QString>("limit");
        QTest::newRow("file size")
            << "exec head -c 2G /dev/zero > big" << qint64(0) << "file size limit";
        QTest::newRow("CPU time") << "while :; do :; done" << qint64(1) << "CPU time limit";
        QTest::newRow("CPU time, its first signal ignored")
            << "trap '' XCPU; while :; do :; done" << qint64(1) << "CPU time limit";
        // Without a memory cgroup the allocation fails under the address-space limit and the
        // program ends by itself: no limit ended it.
        QTest::newRow("memory") << "exec python3 -c 'b\"x\" * (2 << 30)'" << qint64(0)
                                << (MemoryCgroup::create(1024 * 1024) ? "memory limit" : "none");
        QTest::newRow("a program that exits") << "exit 3" << qint64(1) << "none";
    }

    void limitThatEndedTheProgramIsNamed() {
        QFETCH(QString, script);
        QFETCH(qint64, cpuSeconds);
        QFETCH(QString, limit);
        const Turn turn = runTurn(script, cpuSeconds);
        QVERIFY(!turn.broken);
        QCOMPARE(turn.end.limit.value_or("none"), limit);
        QFile::remove(work + "/big");
    }

    // The turn host ends the turn only once nothing the player started is left; the sandbox
    // stays for the next turn.
    void childLeftRunningAfterTheMoveIsEnded() {
        const QString name = uniqueName("child");
        std::unique_ptr<SandboxSession> session;
        const Turn turn = runTurn(
            QString("(exec -a %1 sleep 60) & echo moved > matrix.txt").arg(name), 0, &session);
        QVERIFY(!turn.broken);
        QCOMPARE(turn.end.exitCode, std::optional<int>(0));
        QVERIFY(!processNamed(name));
        QVERIFY(session->isReady());
        QFile moved(work + "/matrix.txt");
        QVERIFY(moved.open(QIODevice::ReadOnly));
        QCOMPARE(moved.readAll(), QByteArray("moved\n"));
    }

    // The player runs as the same user as the turn host and the sandbox's init, and may try
    // to reach their pipes through /proc or to end the host: whatever it does, its turn never
    // ends while anything of it runs, and it never gets a turn of its own making.
    void forgeryEndsNoTurnEarly_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("breaksTheSandbox");
        QTest::newRow("forges the end of its turn and plays on")
            << "echo 'end 0123 exit 0' > /proc/1/fd/1; (exec -a {name} sleep 60) & sleep 2"
            << false;
        QTest::newRow("forges a request for another turn")
            << "echo 'turn 0123 0' > /proc/1/fd/0" << false;
        QTest::newRow("garbage where the host speaks")
            << "head -c 1000 /dev/urandom > /proc/1/fd/1; (exec -a {name} sleep 60) & sleep 2"
            << false;
        QTest::newRow("kills the turn host") << "(exec -a {name} sleep 60) & kill -9 -1" << true;
    }

    void forgeryEndsNoTurnEarly() {
        QFETCH(QString, script);
        QFETCH(bool, breaksTheSandbox);
        const QString name = uniqueName("forger");
        QFile::remove(work + "/runs");
        std::unique_ptr<SandboxSession> session;
        const Turn turn =
            runTurn("echo ran >> runs; " + QString(script).replace("{name}", name), 0, &session);
        QVERIFY(turn.ended || turn.broken);
        if (breaksTheSandbox)
            QVERIFY(turn.broken);
        QVERIFY(!processNamed(name));
        QTest::qWait(200); // time for a forged request to be served, were it ever
        QFile runs(work + "/runs");
        QVERIFY(runs.open(QIODevice::ReadOnly));
        QCOMPARE(runs.readAll(), QByteArray("ran\n"));
    }

    void programFolderIsReadOnlyWorkFolderIsWritable() {
        QVERIFY(
            !runTurn(
                 "touch $(dirname $0)/dropped 2>/dev/null && echo wrote-own || echo own-refused;"
                 " echo here > matrix.txt && echo work-ok")
                 .broken);
        QCOMPARE(said().trimmed(), QByteArray("own-refused\nwork-ok"));
        QVERIFY(!QFile::exists(mine + "/dropped"));
    }
};

QTEST_GUILESS_MAIN(SandboxTest)
#include "sandbox_test.moc"
