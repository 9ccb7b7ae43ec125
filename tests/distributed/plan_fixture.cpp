/*
 * Helpers for the distributed tests. They build a seeded plan command and reduce stats or merge
 * JSON to the parts two runs must share. They also play a plan on one machine as the reference and
 * find processes still referring to a path.
 */
#include "plan_fixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <unistd.h>

QStringList seededPlan(const QString& out, const QString& seed) {
    return {"plan",
            "--player",
            "p=" SEEDED_PLAYER_PATH,
            "--player",
            "q=" SEEDED_PLAYER_PATH,
            "--type",
            "3",
            "--openings",
            "2:4",
            "--games",
            "16",
            "--seed",
            seed,
            "--out",
            out};
}

QJsonObject resultsWithoutTimes(const QByteArray& json) {
    const QJsonObject table = QJsonDocument::fromJson(json).object();
    QJsonArray rows = table["standings"].toArray();
    // Assigning through QJsonValueRef writes the edited object back into rows, which is returned
    // below.
    for (QJsonValueRef row : rows) {
        QJsonObject object = row.toObject();
        object.remove("largestMisreportMs");
        row = object;
    }
    return {{"games", table["games"]}, {"standings", rows}, {"pairs", table["pairs"]}};
}

QJsonObject oneMachineResults(const QString& planPath, const QString& out) {
    const RunnerRun run = runTavmatch({"run", "--plan", planPath, "--out", out});
    // On failure the error text is returned as an object, so comparing it with real results fails
    // and shows the error.
    if (run.exitCode != 0)
        return {{"failed", QString::fromLocal8Bit(run.err)}};
    return resultsWithoutTimes(runTavmatch({"stats", out, "--json"}).out);
}

QList<qint64> processesMentioning(const QString& path) {
    QList<qint64> found;
    const QByteArray needle = path.toLocal8Bit();
    for (const QString& name : QDir("/proc").entryList(QDir::Dirs)) {
        // Entries of /proc that don't start with a digit are not processes, and the test's own pid
        // is skipped.
        if (!name[0].isDigit() || name.toLongLong() == getpid())
            continue;
        bool mentions = QFile::symLinkTarget("/proc/" + name + "/cwd").startsWith(path);
        for (const char* file : {"cmdline", "environ"}) {
            QFile text("/proc/" + name + "/" + file);
            // cmdline and environ are read only while nothing has matched yet. Files that cannot
            // be opened count as no mention.
            if (!mentions && text.open(QIODevice::ReadOnly))
                mentions = text.readAll().contains(needle);
        }
        if (mentions)
            found.append(name.toLongLong());
    }
    return found;
}
