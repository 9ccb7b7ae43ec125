/*
 * Combines folders of shards that ran one plan into a single standings table. The steps run in
 * order: each folder is taken once, the one plan is read and parsed, shard records and run.json
 * files are checked against the plan's hash and programs, and every game record is scanned and
 * counted as it is read. Finally, the games without a record are grouped by shard, each with a
 * command to play them. Problems are gathered and said together, and any of them stops the merge
 * before anything is printed. The exit is done when every game has a record or the SPRT is
 * decided, else exitGamesMissing.
 */
#include "runner/merge_command.h"

#include "core/game_record.h"
#include "runner/match_command.h"
#include "runner/plan_file.h"
#include "runner/record_scan.h"
#include "runner/records.h"
#include "runner/shards.h"
#include "runner/standings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>
#include <map>
#include <set>
#include <vector>

namespace tav::runner {

namespace {

// Long lists of games are cut, so that a shard that never ran does not flood the screen.
constexpr int shownGames = 20;

// Example: 25 indices show the first 20 followed by " and 5 more".
QString gameList(const QList<int>& indices) {
    QStringList shown;
    for (int i = 0; i < indices.size() && i < shownGames; ++i)
        shown.append(QString::number(indices[i]));
    QString text = shown.join(", ");
    if (indices.size() > shownGames)
        text += QString(" and %1 more").arg(indices.size() - shownGames);
    return text;
}

QJsonArray indexArray(const QList<int>& indices) {
    QJsonArray array;
    for (const int index : indices)
        array.append(index);
    return array;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void say(const QString& text) {
    std::fprintf(stderr, "tavmatch: %s\n", qPrintable(text));
}

// Every folder once, in the order given, so that a folder named twice counts once.
QStringList distinctFolders(const QStringList& dirs) {
    QStringList folders;
    std::set<QString> seen;
    for (const QString& dir : dirs) {
        const QFileInfo info(dir);
        // An existing folder is keyed by its canonical path, so a symlink and its target count
        // once; a missing folder is keyed by its absolute path. The absolute path is the one kept.
        const QString key = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
        if (seen.insert(key).second)
            folders.append(info.absoluteFilePath());
    }
    return folders;
}

// What makes the merged table untrustworthy: said all at once, and then nothing is counted.
class Inconsistencies {
public:
    void add(const QString& text) { lines.append(text); }
    bool any() const { return !lines.isEmpty(); }
    // Always returns exitBadUsage, so callers can return its value directly.
    int sayAll() const {
        for (int i = 0; i < lines.size() && i < shownGames; ++i)
            say(lines[i]);
        if (lines.size() > shownGames)
            say(QString("... and %1 more such problems").arg(lines.size() - shownGames));
        return exitBadUsage;
    }

private:
    QStringList lines;
};

// The shards' own records: which plan and programs each start of a shard played, where each
// shard ran, and how the plan was split.
struct ShardsSeen {
    // emplace keeps the first folder found for a shard.
    std::map<QString, QString> folderOf; // "K/N" to the folder of its record
    // Every N seen; a single element means all shards split the plan the same way.
    std::set<int> counts;
};

// A record of another plan hash is only reported and adds nothing to folderOf or counts. Each
// player of each run must carry the sha256 the plan lists for its name.
ShardsSeen checkShards(const QStringList& folders, const QJsonObject& planFile, bool force,
                       Inconsistencies& inconsistencies) {
    std::map<QString, QString> planned;
    for (const QJsonValue& value : planFile["players"].toArray())
        planned[value.toObject()["name"].toString()] = value.toObject()["sha256"].toString();
    const QString hash = planFile["planHash"].toString();

    ShardsSeen seen;
    for (const QString& dir : folders) {
        QStringList problems;
        for (const ShardRecord& record : loadShardRecords(dir, &problems)) {
            if (record.planHash != hash) {
                inconsistencies.add(record.path + " is a shard of another plan");
                continue;
            }
            seen.folderOf.emplace(shardText(record.shard), dir);
            seen.counts.insert(record.shard.count);
            for (const QJsonValue& value : record.runs) {
                const QJsonObject run = value.toObject();
                for (const QJsonValue& player : run["players"].toArray()) {
                    const QString name = player.toObject()["name"].toString();
                    const QString sha256 = player.toObject()["sha256"].toString();
                    if (sha256 == planned[name])
                        continue;
                    const QString text =
                        QString("shard %1 played %2 with another program than planned (sha256 "
                                "%3, planned %4), on %5 from %6")
                            .arg(shardText(record.shard), name, sha256.left(12),
                                 planned[name].left(12), run["host"].toString(),
                                 run["started"].toString());
                    // --force turns a different program into a note on stderr instead of a
                    // problem.
                    if (force)
                        say("--force: " + text);
                    else
                        inconsistencies.add(text + "; to replace its games, remove them and " +
                                            QFileInfo(record.path).fileName() +
                                            " and run the shard again, or add --force to count "
                                            "them");
                }
            }
        }
        for (const QString& problem : problems)
            say("left out: " + problem);
        // A run of the command line into this folder says its programs in run.json.
        if (const std::optional<QJsonObject> run = tav::match::readJsonFile(dir + "/run.json"))
            for (const QJsonValue& player : (*run)["players"].toArray())
                if (player.toObject()["sha256"] != planned[player.toObject()["name"].toString()])
                    inconsistencies.add(
                        QString("%1/run.json: a run of the command line played %2 with another "
                                "program than planned")
                            .arg(dir, player.toObject()["name"].toString()));
    }
    return seen;
}

// The plan every folder holds; says in `inconsistencies` which folder holds another one, and
// in `error` which holds none.
std::optional<QJsonObject> readTheOnePlan(const QStringList& folders,
                                          Inconsistencies& inconsistencies, QString* error) {
    std::optional<QJsonObject> planFile;
    QByteArray planBytes;
    for (const QString& dir : folders) {
        // Shards copy the plan byte for byte: only a copy that differs needs reading, which
        // for a long run is most of the time merge takes.
        const QByteArray bytes = fileBytes(dir + "/plan.json");
        // An empty read never matches, so a missing plan.json is always read and reported. Only
        // the first read sets the reference, and as the first folder is always read, the message
        // names folders[0].
        if (planFile && !bytes.isEmpty() && bytes == planBytes)
            continue;
        const std::optional<QJsonObject> found = readPlanFile(dir + "/plan.json", error);
        // The first unreadable plan ends the search, and the caller refuses on the error.
        if (!found) {
            *error += " (every folder to merge holds the plan it ran)";
            return std::nullopt;
        }
        if (!planFile) {
            planFile = found;
            planBytes = bytes;
        } else if ((*found)["planHash"] != (*planFile)["planHash"]) {
            inconsistencies.add(
                QString("%1 holds another plan than %2").arg(dir, folders[0] + "/plan.json"));
        }
    }
    return planFile;
}

// The missing games of one shard and how to play them.
struct MissingShard {
    Shard shard;
    QList<int> games;
    bool started = false;
    QString command;
};

// The games without a record, by the shard that plays them, with the command that does: the
// split the shards ran with (or --shards), else the whole plan as one shard.
std::map<int, MissingShard> missingByShard(const Plan& plan, const std::vector<int>& recordFolder,
                                           const ShardsSeen& shards, const MergeOptions& options,
                                           const QStringList& folders) {
    // Example: shards that all ran four ways give 4; records of 2 and 4 ways give 1, so the whole
    // plan is one shard. --shards overrides both.
    const int count = options.shards > 0          ? options.shards
                      : shards.counts.size() == 1 ? *shards.counts.begin()
                                                  : 1;
    std::map<int, MissingShard> missing;
    for (const PlannedGame& game : plan.games) {
        if (recordFolder[game.index] >= 0)
            continue;
        const Shard shard{shardOfGame(game, count), count};
        MissingShard& entry = missing[shard.number];
        // The first missing game of a shard fills its entry. The command points at the shard's own
        // plan copy if it ran, else at the first folder's.
        if (entry.games.isEmpty()) {
            const auto home = shards.folderOf.find(shardText(shard));
            entry.shard = shard;
            entry.started = home != shards.folderOf.end();
            entry.command =
                shardCommand(options.tavmatch,
                             (entry.started ? home->second : folders[0]) + "/plan.json", shard);
        }
        entry.games.append(game.index);
    }
    return missing;
}

} // namespace

int mergeRuns(const MergeOptions& options) {
    const QStringList folders = distinctFolders(options.dirs);
    Inconsistencies inconsistencies;
    QString error;
    std::optional<QJsonObject> planFile = readTheOnePlan(folders, inconsistencies, &error);
    if (!error.isEmpty())
        return refuse(error);
    if (inconsistencies.any())
        return inconsistencies.sayAll();
    Plan plan;
    try {
        plan = planFromFile(*planFile);
    } catch (const PlanError& problem) {
        return refuse(QString("%1/plan.json: %2").arg(folders[0], problem.message));
    }
    planFile->remove("plan"); // read into `plan`; a long run's games take much memory as JSON
    QStringList players;
    for (const PlayerEntry& player : plan.options.players)
        players.append(player.name);
    if (!options.sprt.isEmpty()) {
        if (players.size() != 2)
            return refuse("--sprt needs a plan of exactly two players");
        if (const std::optional<QString> problem = sprtSettingProblem(options.sprt))
            return refuse("--sprt " + options.sprt + ": " + *problem);
    }
    const ShardsSeen shards = checkShards(folders, *planFile, options.force, inconsistencies);

    // Records are counted as they are read and then let go: a hundred thousand games with
    // their turns would not fit in memory together.
    Standings standings(players);
    // For each game, the index of the folder its counted record came from, or -1.
    std::vector<int> recordFolder(plan.games.size(), -1);
    scanRecords(folders, [&](FoundRecord& found) {
        const QString name = QString::number(found.index);
        if (!found.record) {
            say(QString("left out, its game counts as missing: %1: %2")
                    .arg(found.path, found.error));
            return;
        }
        // A record filed under another game's number, or from another plan, is a problem, not a
        // missing game.
        if (found.record->index != found.index || !belongsToPlan(*found.record, plan)) {
            inconsistencies.add(
                QString("%1 is not the record of game %2 of this plan").arg(found.path, name));
            return;
        }
        // A byte-identical copy in a second folder is ignored; a different one is a problem. The
        // first record stays counted, but the merge stops anyway.
        if (const int earlier = recordFolder[found.index]; earlier >= 0) {
            const QString other = QString("%1/games/%2/game.json").arg(folders[earlier], name);
            if (fileBytes(other) != fileBytes(found.path))
                inconsistencies.add(QString("game %1 has two different records, %2 and %3: it "
                                            "was played twice; remove one")
                                        .arg(name, other, found.path));
            return;
        }
        recordFolder[found.index] = found.folder;
        standings.add(*found.record);
    });
    if (inconsistencies.any())
        return inconsistencies.sayAll();

    const std::map<int, MissingShard> missing =
        missingByShard(plan, recordFolder, shards, options, folders);
    std::optional<Standings::SprtVerdict> verdict;
    if (!options.sprt.isEmpty())
        verdict = standings.sprtVerdict(options.sprt);
    const int planned = plan.games.size();
    // Games whose only records were unreadable stay absent, as nothing of theirs was counted.
    const int absent = planned - standings.gamesCounted();
    if (options.json) {
        QJsonObject json = standings.tableJson();
        json["planHash"] = (*planFile)["planHash"];
        json["planned"] = planned;
        json["complete"] = absent == 0;
        QJsonArray missingJson;
        for (const auto& [number, entry] : missing)
            missingJson.append(QJsonObject{{"shard", shardText(entry.shard)},
                                           {"started", entry.started},
                                           {"games", indexArray(entry.games)},
                                           {"command", entry.command}});
        json["missing"] = missingJson;
        if (verdict)
            json["sprt"] = QJsonObject{
                {"setting", options.sprt}, {"decided", verdict->decided}, {"text", verdict->text}};
        std::printf("%s", QJsonDocument(json).toJson().constData());
    } else {
        std::printf("%s", qPrintable(standings.tableText()));
        if (verdict)
            std::printf("\n%s\nThe test %s.\n", qPrintable(verdict->text),
                        verdict->decided ? "may stop" : "goes on");
    }
    // stdout is flushed before the messages on stderr, so the table comes first when both reach
    // one terminal.
    std::fflush(stdout);

    const bool decided = verdict && verdict->decided;
    if (absent > 0) {
        say(QString("%1 of %2 planned games have no record%3:")
                .arg(absent)
                .arg(planned)
                .arg(decided ? ", and the test does not need them" : ""));
        for (const auto& [number, entry] : missing)
            std::fprintf(stderr, "  shard %s%s: game%s %s\n    %s\n",
                         qPrintable(shardText(entry.shard)),
                         entry.started ? "" : " (never started)", entry.games.size() > 1 ? "s" : "",
                         qPrintable(gameList(entry.games)), qPrintable(entry.command));
    }
    // A decided SPRT ends the merge as done even with games missing.
    return absent == 0 || decided ? exitDone : exitGamesMissing;
}

} // namespace tav::runner
