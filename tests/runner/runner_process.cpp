/*
 * Helpers the runner tests share: start the tavmatch binary and keep its exit code and output,
 * read one game's record from a run folder, and list this process's direct children from /proc so
 * a test can see processes a run left behind.
 */
#include "runner_process.h"

#include "core/process_tree.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <unistd.h>

RunnerRun runTavmatch(const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(TAVMATCH_PATH, arguments);
    process.waitForFinished(120000);
    RunnerRun run;
    // A crash or a kill reports -1 instead of an exit code.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

std::optional<tav::match::GameRecord> gameRecord(const QString& dir, int index) {
    const std::optional<QJsonObject> json =
        tav::match::readJsonFile(QString("%1/games/%2/game.json").arg(dir).arg(index));
    // No JSON, no record.
    return json ? tav::match::gameRecordFromJson(*json) : std::nullopt;
}

void adoptLeftovers() {
    tav::match::adoptOrphanedDescendants();
}

QList<qint64> childProcesses() {
    QList<qint64> children;
    const QByteArray self = QByteArray::number(getpid());
    for (const QString& name : QDir("/proc").entryList(QDir::Dirs)) {
        QFile stat("/proc/" + name + "/stat");
        // Only the numeric entries of /proc are processes.
        if (!name[0].isDigit() || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // The command name may hold spaces and parentheses, so the split starts after the last
        // ')'; the state comes first there, then the parent pid, which is why fields[1] is
        // compared with our own pid.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1] == self)
            children.append(name.toLongLong());
    }
    return children;
}
