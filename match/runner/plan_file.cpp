/*
 * Writes and reads plan.json, the file from which a run can be played on any machine. planFileJson
 * takes the run.json content from runJson, sets the plan format tag and stores a SHA-256 of the
 * "plan" and "players" sections. readPlanFile rejects a file whose format tag or stored hash does
 * not match. planFromFile rebuilds the Plan field by field, throwing PlanError through malformed
 * on the first bad value. It then checks that the rebuilt plan writes back to the very same JSON.
 * checkPrograms compares each program's planned hash with the hash of the file now at its path.
 */
#include "runner/plan_file.h"

#include "core/game_record.h"
#include "runner/run_file.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

namespace tav::runner {

namespace {

// readPlanFile accepts only this tag, so a run.json, which runJson tags "tav-run-1", is refused as
// a plan.
const char* const formatName = "tav-plan-1";

// Every reading failure goes through here, so callers catch one PlanError whose text always begins
// with the same prefix.
[[noreturn]] void malformed(const QString& what) {
    throw PlanError{"the plan file is malformed: " + what};
}

// Seeds are kept as decimal strings because a JSON number is a double and cannot hold every 64-bit
// value. A missing value, a bare number such as 42, or text such as "x" all leave ok false and are
// refused.
quint64 seedOf(const QJsonValue& value, const QString& what) {
    bool ok = false;
    const quint64 seed = value.toString().toULongLong(&ok);
    if (!ok)
        malformed(what + " has no seed");
    return seed;
}

// Only names already in plan.options.players pass, so the players must be read before the games.
// No return follows the loop because malformed never returns.
QString playerOf(const QJsonValue& value, const Plan& plan, const QString& what) {
    const QString name = value.toString();
    for (const PlayerEntry& player : plan.options.players)
        if (player.name == name)
            return name;
    malformed(what + " names no planned player");
}

} // namespace

QJsonObject planFileJson(const Plan& plan, const QString& version) {
    QJsonObject json = runJson(plan, version);
    json["format"] = formatName;
    // The hash covers only "plan" and "players", so setting "format" first does not change it, and
    // "version" and "commandLine" can differ without breaking the check.
    json["planHash"] = planHash(json);
    return json;
}

QString planHash(const QJsonObject& planOrRun) {
    // Qt keeps object keys sorted and the compact output is fixed, so equal content always hashes
    // equally, whatever key order the file had on disk.
    const QJsonObject decisive{{"plan", planOrRun["plan"]}, {"players", planOrRun["players"]}};
    return QString::fromLatin1(
        QCryptographicHash::hash(QJsonDocument(decisive).toJson(QJsonDocument::Compact),
                                 QCryptographicHash::Sha256)
            .toHex());
}

std::optional<QJsonObject> readPlanFile(const QString& path, QString* error) {
    std::optional<QJsonObject> json = tav::match::readJsonFile(path, error);
    if (!json)
        return std::nullopt;
    // The format is checked before the hash, so a file of another kind gets this message rather
    // than a hash mismatch.
    if ((*json)["format"].toString() != formatName) {
        *error = QString("%1 is not a plan written by tavmatch plan").arg(path);
        return std::nullopt;
    }
    // Any edit to the plan or to a program's recorded name, path or sha256 changes the recomputed
    // hash and is refused here.
    if ((*json)["planHash"].toString() != planHash(*json)) {
        *error = QString("%1 has been changed since it was written: its planHash does not match "
                         "its content")
                     .arg(path);
        return std::nullopt;
    }
    return json;
}

Plan planFromFile(const QJsonObject& planFile) {
    // Only the "plan" section is read. The top-level "players" entries, with their program hashes,
    // are used by checkPrograms instead.
    const QJsonObject json = planFile["plan"].toObject();
    Plan plan;
    plan.seed = seedOf(json["seed"], "the run");
    MatchOptions& options = plan.options;
    // The rebuilt options carry the plan's seed, as they would after planning with that seed.
    options.seed = plan.seed;
    options.gameType = json["gameType"].toInt();
    // The range is checked before positionFromText below uses the game type.
    if (options.gameType < 1 || options.gameType > 3)
        malformed("no game type 1, 2 or 3");
    for (const QJsonValue& value : json["players"].toArray()) {
        const QJsonObject player = value.toObject();
        options.players.append({player["name"].toString(), player["path"].toString()});
    }
    // Any text other than "continue", or no value at all, reads as Refuse. The read-back check at
    // the end then refuses a file that said something else, such as "maybe".
    options.doubt = json["doubt"] == "continue" ? Doubt::Continue : Doubt::Refuse;
    options.clock = json["clock"] == "referee" ? Clock::Referee : Clock::Board;
    options.marginMs = json["marginMs"].toInt();
    // The presence of the key alone turns the sandbox on. The limits are read as doubles because
    // JSON numbers are doubles, then cut to qint64.
    if (json.contains("sandbox")) {
        const QJsonObject sandbox = json["sandbox"].toObject();
        options.sandbox = true;
        options.memoryMb = static_cast<qint64>(sandbox["memoryMb"].toDouble());
        options.maxProcesses = sandbox["maxProcesses"].toInt();
        options.maxFileMb = static_cast<qint64>(sandbox["maxFileMb"].toDouble());
    }

    // Starts are read before games because each game's start index is range-checked against
    // plan.starts.
    for (const QJsonValue& value : json["starts"].toArray()) {
        const QJsonObject start = value.toObject();
        const QString name = start["name"].toString();
        plan.starts.append(
            {name, positionFromText(start["position"].toString().toLatin1(), options.gameType,
                                    "the planned start position " + name)});
    }
    const QJsonArray games = json["games"].toArray();
    for (int index = 0; index < games.size(); ++index) {
        const QJsonObject entry = games[index].toObject();
        const QString what = QString("game %1").arg(index);
        PlannedGame game;
        // The default of -1 means a missing index never matches a position. For example, an entry
        // at position 0 without "index" reads -1, which is not 0, so it is refused.
        game.index = entry["index"].toInt(-1);
        if (game.index != index)
            malformed(what + " is out of place");
        game.pair = entry["pair"].toInt();
        game.playerA = playerOf(entry["playerA"], plan, what);
        game.playerB = playerOf(entry["playerB"], plan, what);
        // A missing "start" also reads -1 and fails the range check below.
        game.start = entry["start"].toInt(-1);
        if (game.start < 0 || game.start >= plan.starts.size())
            malformed(what + " has no start position");
        game.seed = seedOf(entry["seed"], what);
        plan.games.append(game);
    }
    // Whatever the reading above left out or changed would make other games than planned.
    if (planToJson(plan) != json)
        malformed("it does not read back as written");
    return plan;
}

// Builds one check per top-level "players" entry, in file order. A program that cannot be read now
// gets an empty current hash, so it shows as changed against any planned hash that is not empty.
QList<ProgramCheck> checkPrograms(const QJsonObject& planFile) {
    QList<ProgramCheck> checks;
    for (const QJsonValue& value : planFile["players"].toArray()) {
        const QJsonObject player = value.toObject();
        const QString path = player["path"].toString();
        checks.append(
            {player["name"].toString(), path, player["sha256"].toString(), fileSha256(path)});
    }
    return checks;
}

} // namespace tav::runner
