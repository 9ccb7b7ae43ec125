#include "plan_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString tail(const QString& path, int lines = 30) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString("(no %1)\n").arg(path);
    const QStringList all = QString::fromLocal8Bit(file.readAll()).split('\n');
    return QString("--- %1\n%2\n").arg(path, all.mid(std::max<qsizetype>(0, all.size() - lines)).join('\n'));
}

// A throwaway single-node Slurm in one folder, as scripts/slurm/local-cluster.sh makes it:
// its own munged, slurmctld and slurmd, stopped again however the test ends.
class LocalCluster {
public:
    explicit LocalCluster(const QString& dir) : dir(dir) {}
    ~LocalCluster() { stop(); }

    // False, with the script's output and the daemons' logs in `log`, when it did not start.
    bool start(QString* log) {
        QProcess script;
        script.start("bash", {SCRIPTS_DIR "/slurm/local-cluster.sh", "start", dir});
        const bool ended = script.waitForFinished(120000);
        const QString out = QString::fromLocal8Bit(script.readAllStandardOutput());
        *log = out + QString::fromLocal8Bit(script.readAllStandardError());
        started = true;
        const int at = out.indexOf("export SLURM_CONF=");
        if (!ended || script.exitCode() != 0 || at < 0) {
            *log += logs();
            return false;
        }
        configuration = out.mid(at + 18).trimmed();
        return true;
    }

    void stop() {
        if (started)
            QProcess::execute("bash", {SCRIPTS_DIR "/slurm/local-cluster.sh", "stop", dir});
        started = false;
    }

    QProcessEnvironment environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("SLURM_CONF", configuration);
        return environment;
    }

    QString logs() const {
        return tail(dir + "/slurmctld.log") + tail(dir + "/slurmd.log") + tail(dir + "/munged.log");
    }

private:
    const QString dir;
    QString configuration;
    bool started = false;
};

} // namespace

// The plan as an array job of four tasks on a real (local, single-node) Slurm gives the
// table the whole plan gives on one machine, and the cluster leaves no process behind.
class SlurmTest : public QObject {
    Q_OBJECT

private slots:
    void arrayJobGivesTheOneMachineTable() {
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QString clusterDir = scratch.filePath("cluster");
        const QString run = scratch.filePath("run");
        {
            LocalCluster cluster(clusterDir);
            QString log;
            QVERIFY2(cluster.start(&log), qPrintable("the local Slurm did not start:\n" + log));
            QCOMPARE(runTavmatch(seededPlan(run)).exitCode, 0);

            QProcess sbatch;
            sbatch.setProcessEnvironment(cluster.environment());
            sbatch.setProcessChannelMode(QProcess::MergedChannels);
            sbatch.start("sbatch",
                         {"--wait", "--array=1-4", "--output", clusterDir + "/task-%a.out",
                          SCRIPTS_DIR "/slurm/tavmatch.sbatch", run + "/plan.json", TAVMATCH_PATH});
            QVERIFY(sbatch.waitForFinished(240000));
            QString tasks;
            for (int task = 1; task <= 4; ++task)
                tasks += tail(QString("%1/task-%2.out").arg(clusterDir).arg(task));
            QVERIFY2(sbatch.exitCode() == 0, qPrintable(sbatch.readAll() + tasks + cluster.logs()));
            for (int task = 1; task <= 4; ++task)
                QVERIFY2(QFile::exists(QString("%1/shard-%2-of-4.json").arg(run).arg(task)),
                         qPrintable(tasks));
        }
        // Every daemon, step and game of the cluster ends with it.
        QVERIFY(
            QTest::qWaitFor([&] { return processesMentioning(scratch.path()).isEmpty(); }, 30000));

        const RunnerRun merged = runTavmatch({"merge", run, "--json"});
        QVERIFY2(merged.exitCode == 0, merged.err.constData());
        QCOMPARE(resultsWithoutTimes(merged.out),
                 oneMachineResults(run + "/plan.json", scratch.filePath("whole")));
    }
};

QTEST_GUILESS_MAIN(SlurmTest)
#include "slurm_test.moc"
