#include "core/process_tree.h"
#include "core/sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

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

    // Runs `script` (a bash program) sandboxed in the game's working folder and returns its
    // exit code; what it printed lands in "out.txt", outside the sandbox.
    int runTurn(const QString& script, const SandboxLimits& limits = SandboxLimits()) {
        const QString program = mine + "/player.sh";
        writeFile(program, "#!/bin/bash\n" + script.toUtf8() + "\n", runnable);
        QProcess process;
        process.setStandardOutputFile(scratch.path() + "/out.txt");
        process.setStandardErrorFile(QProcess::nullDevice());
        prepareSandboxedStart(process, limits);
        const SandboxCommand command = sandboxCommand({program, work, {run, opponent}}, limits);
        process.start(command.program, command.arguments);
        process.waitForStarted();
        const qint64 group = process.processId();
        process.waitForFinished(30000);
        endProcessTree(group);
        return process.exitCode();
    }

    QByteArray said() {
        QFile out(scratch.path() + "/out.txt");
        out.open(QIODevice::ReadOnly);
        return out.readAll();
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

        runTurn(filled);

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

    void fileSizeLimitIsNamed() {
        const int exitCode = runTurn("head -c 2G /dev/zero > big");
        QCOMPARE(limitThatEnded(exitCode).value_or("none"), QString("file size limit"));
    }

    void cpuLimitIsNamed() {
        SandboxLimits limits;
        limits.cpuSeconds = 1;
        const int exitCode = runTurn("while :; do :; done", limits);
        QCOMPARE(limitThatEnded(exitCode).value_or("none"), QString("CPU time limit"));
    }

    void childLeftRunningAfterTheMoveIsEnded() {
        // A name no other process of the machine has: pids inside the sandbox mean nothing
        // outside, so the child is looked for by name.
        const QString name = "tav-sandboxed-child-" + QFileInfo(scratch.path()).fileName();
        runTurn(QString("(exec -a %1 sleep 60) & echo moved > matrix.txt").arg(name));
        QProcess ps;
        ps.start("pgrep", {"-f", name});
        ps.waitForFinished();
        QCOMPARE(ps.readAll().trimmed(), QByteArray());
        QFile moved(work + "/matrix.txt");
        QVERIFY(moved.open(QIODevice::ReadOnly));
        QCOMPARE(moved.readAll(), QByteArray("moved\n"));
    }

    void programFolderIsReadOnlyWorkFolderIsWritable() {
        runTurn("touch $(dirname $0)/dropped 2>/dev/null && echo wrote-own || echo own-refused;"
                " echo here > matrix.txt && echo work-ok");
        QCOMPARE(said().trimmed(), QByteArray("own-refused\nwork-ok"));
        QVERIFY(!QFile::exists(mine + "/dropped"));
    }
};

QTEST_GUILESS_MAIN(SandboxTest)
#include "sandbox_test.moc"
