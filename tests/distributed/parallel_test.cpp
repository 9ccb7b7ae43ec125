#include "plan_fixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The commands `tavmatch plan --commands` prints, run by GNU parallel two at a time, give the
// table the whole plan gives on one machine, and leave no process behind.
class ParallelTest : public QObject {
    Q_OBJECT

private slots:
    void commandsUnderGnuParallelGiveTheOneMachineTable() {
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QString run = scratch.filePath("run");
        const RunnerRun planned = runTavmatch(seededPlan(run) + QStringList{"--commands", "3"});
        QCOMPARE(planned.exitCode, 0);
        QVERIFY2(planned.err.startsWith("16 games planned"), planned.err.constData());
        QCOMPARE(planned.out.count('\n'), 3);

        QProcess parallel;
        parallel.setProcessChannelMode(QProcess::MergedChannels);
        parallel.start("parallel", {"-j2", "--will-cite", "--halt", "now,fail=1"});
        QVERIFY(parallel.waitForStarted());
        parallel.write(planned.out);
        parallel.closeWriteChannel();
        QVERIFY(parallel.waitForFinished(240000));
        QVERIFY2(parallel.exitCode() == 0, parallel.readAll().constData());
        QVERIFY(QTest::qWaitFor([&] { return processesMentioning(run).isEmpty(); }, 30000));

        const RunnerRun merged = runTavmatch({"merge", run, "--json"});
        QVERIFY2(merged.exitCode == 0, merged.err.constData());
        QCOMPARE(resultsWithoutTimes(merged.out),
                 oneMachineResults(run + "/plan.json", scratch.filePath("whole")));
    }
};

QTEST_GUILESS_MAIN(ParallelTest)
#include "parallel_test.moc"
