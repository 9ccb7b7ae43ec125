/*
 * Builds run.json from a plan: the version, command line, seed and each player with a SHA-256 of
 * its program. planRun chooses the seed in order of precedence: the given one, then the seed in
 * the run.json already in the folder, then a random one. resumeRefusal decides whether a folder's
 * earlier run may be continued: never when the plans differ, and with --force even when a program
 * has changed.
 */
#include "runner/run_file.h"

#include "core/game_record.h"
#include "runner/seeds.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>

namespace tav::runner {

QString fileSha256(const QString& path) {
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // A file that cannot be opened or read gives an empty string rather than a partial hash.
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

QJsonObject runJson(const Plan& plan, const QString& version) {
    QJsonArray players;
    for (const PlayerEntry& player : plan.options.players)
        players.append(QJsonObject{
            {"name", player.name}, {"path", player.path}, {"sha256", fileSha256(player.path)}});
    return QJsonObject{{"format", "tav-run-1"},
                       {"version", version},
                       {"commandLine", QJsonArray::fromStringList(plan.options.commandLine)},
                       {"seed", QString::number(plan.seed)},
                       {"players", players},
                       {"plan", planToJson(plan)}};
}

RunPlan planRun(const MatchOptions& options, const QString& dir) {
    // An explicit seed wins even over a run already in the folder; resumeRefusal then decides
    // whether that run may be continued.
    if (options.seed)
        return {makePlan(options, *options.seed), QString()};
    if (!QFile::exists(dir + "/run.json"))
        return {makePlan(options, randomRunSeed()),
                "chosen at random; add --seed to repeat the run"};
    const std::optional<QJsonObject> earlier = tav::match::readJsonFile(dir + "/run.json");
    bool ok = false;
    // An unreadable run.json, or one without a parsable seed, leaves ok false and throws, rather
    // than starting a random run over a folder that already holds one.
    const quint64 seed = earlier ? (*earlier)["seed"].toString().toULongLong(&ok) : 0;
    if (!ok)
        throw PlanError{dir + "/run.json holds no seed"};
    return {makePlan(options, seed), "the seed of the run already in " + dir};
}

std::optional<QString> resumeRefusal(const QJsonObject& earlier, const QJsonObject& fresh,
                                     bool force) {
    // A different plan is refused even with force.
    if (earlier["plan"] != fresh["plan"])
        return QString("it holds a run with other players, maps, openings, games or rules; "
                       "run the same command as before or choose another --out");
    if (force)
        return std::nullopt;
    const QJsonArray before = earlier["players"].toArray();
    const QJsonArray now = fresh["players"].toArray();
    // Programs are compared position by position, up to the length of the shorter players list.
    for (int i = 0; i < now.size() && i < before.size(); ++i) {
        const QJsonObject player = now[i].toObject();
        if (before[i].toObject()["sha256"] != player["sha256"])
            return QString("the program of player %1 (%2) has changed since the run began; "
                           "add --force to go on with the new program")
                .arg(player["name"].toString(), player["path"].toString());
    }
    return std::nullopt;
}

} // namespace tav::runner
