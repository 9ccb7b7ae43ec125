#include "core/process_tree.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// Whether the system still has an entry for `pid`; a zombie that nobody reaped counts.
bool processExists(qint64 pid) {
    return QFile::exists(QString("/proc/%1").arg(pid));
}

// Starts `script` in `folder` the way a turn starts a player program.
std::unique_ptr<QProcess> startTurn(const QString& folder, const QString& script) {
    auto process = std::make_unique<QProcess>();
    process->setWorkingDirectory(folder);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    tav::match::startInOwnProcessGroup(*process);
    process->start("/bin/sh", {"-c", script});
    process->waitForStarted();
    return process;
}

QList<qint64> readPids(const QString& folder) {
    QList<qint64> pids;
    QFile file(folder + "/pids");
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty())
                pids << line.toLongLong();
    return pids;
}

// The pids a script noted in "pids", once it has noted `count` of them.
QList<qint64> notedPids(const QString& folder, int count) {
    QDeadlineTimer deadline(10000);
    while (readPids(folder).size() < count && !deadline.hasExpired())
        QTest::qWait(10);
    return readPids(folder);
}

// Whether `process` has ended, or ends within ten seconds. waitForFinished alone says no for
// a process that had already ended before the call.
bool ends(QProcess& process) {
    return process.state() == QProcess::NotRunning || process.waitForFinished(10000);
}

} // namespace

// Everything a player program starts ends with its turn, however it tries to stay.
class ProcessTreeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { tav::match::adoptOrphanedDescendants(); }

    void nothingOutlivesTheTurn_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("noted");
        QTest::addColumn<bool>("exitsByItself");
        QTest::newRow("wrapper whose child keeps running after the move")
            << "sleep 100 & echo $! > pids; exit 0" << 1 << true;
        QTest::newRow("wrapper that hangs together with its child")
            << "sleep 100 & echo $! > pids; exec sleep 100" << 1 << false;
        QTest::newRow("child in a new session, out of the group")
            << "setsid sleep 100 & echo $! > pids; exit 0" << 1 << true;
        // Such a child comes here only once the killed wrapper has died.
        QTest::newRow("wrapper that hangs with a child in a new session")
            << "setsid sleep 100 & echo $! > pids; exec sleep 100" << 1 << false;
        QTest::newRow("daemon in a new session with a child of its own")
            << "setsid sh -c 'sleep 100 & echo $! >> pids; echo $$ >> pids; exec sleep 100' &"
               " exit 0"
            << 2 << true;
        QTest::newRow("grandchild of a killed child")
            << "sh -c 'sleep 100 & echo $! >> pids; exec sleep 100' & echo $! >> pids;"
               " exec sleep 100"
            << 2 << false;
    }

    void nothingOutlivesTheTurn() {
        QFETCH(QString, script);
        QFETCH(int, noted);
        QFETCH(bool, exitsByItself);
        QTemporaryDir folder;

        std::unique_ptr<QProcess> turn = startTurn(folder.path(), script);
        const qint64 group = turn->processId();
        const QList<qint64> pids = notedPids(folder.path(), noted);
        QCOMPARE(pids.size(), noted);
        if (exitsByItself)
            QVERIFY(ends(*turn));

        tav::match::endProcessTree(group);
        QVERIFY(ends(*turn));

        for (qint64 pid : pids)
            QVERIFY2(!processExists(pid), qPrintable(QString("pid %1 is left").arg(pid)));
        QVERIFY(!processExists(group));
    }

    void runningTurnsOfOtherGamesAreLeftAlone() {
        QTemporaryDir first;
        QTemporaryDir second;
        std::unique_ptr<QProcess> ended =
            startTurn(first.path(), "sleep 100 & echo $! > pids; exit 0");
        std::unique_ptr<QProcess> running =
            startTurn(second.path(), "sleep 100 & echo $! > pids; exec sleep 100");
        const qint64 endedGroup = ended->processId();
        const qint64 runningGroup = running->processId();
        const QList<qint64> endedPids = notedPids(first.path(), 1);
        const QList<qint64> runningPids = notedPids(second.path(), 1);
        QVERIFY(ends(*ended));

        tav::match::endProcessTree(endedGroup,
                                   [&](qint64, qint64 group) { return group == runningGroup; });

        QVERIFY(!processExists(endedPids.first()));
        QVERIFY(processExists(runningPids.first()));
        QCOMPARE(running->state(), QProcess::Running);

        tav::match::endProcessTree(runningGroup);
        QVERIFY(ends(*running));
        QVERIFY(!processExists(runningPids.first()));
    }
};

QTEST_GUILESS_MAIN(ProcessTreeTest)
#include "process_tree_test.moc"
