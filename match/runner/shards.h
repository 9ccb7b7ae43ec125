#pragma once

#include "runner/plan.h"
#include "runner/plan_file.h"

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tav::runner {

// The part of a plan one machine plays: shard `number` of `count`, counted from 1 as Slurm's
// --array=1-N and GNU parallel's {#} count.
struct Shard {
    int number = 1;
    int count = 1;
};

// "K/N" with 1 <= K <= N; empty for anything else.
std::optional<Shard> parseShard(const QString& text);
QString shardText(const Shard& shard);

// The shard that plays a game. Whole colour-swapped pairs are dealt to the shards in turn: both
// games of a pair end up in one shard's results, and every shard gets its share of every
// pairing and start position.
int shardOfGame(const PlannedGame& game, int count);

// The indices of the games `shard` plays, in plan order.
QList<int> gamesOfShard(const Plan& plan, const Shard& shard);

// The shell command that plays `shard` of the plan at `planPath` in the plan's folder, followed
// by `options` ("--concurrency", "2", ...), every word quoted for a POSIX shell where needed.
QString shardCommand(const QString& tavmatch, const QString& planPath, const Shard& shard,
                     const QStringList& options = {});

// A shard's own files in its run folder; no two shards write the same one.
QString shardLogPath(const QString& dir, const Shard& shard);    // games-shard-K-of-N.jsonl
QString shardRecordPath(const QString& dir, const Shard& shard); // shard-K-of-N.json

// shard-K-of-N.json keeps every start of the shard with the plan and the programs it played,
// so that merge can tell whether all shards played the same ones. Fields: "format"
// ("tav-shard-1"), "shard", "shards", "planHash", "runs": [{"host", "started" (UTC, ISO 8601),
// "forced", "players": [{"name", "sha256"}]}].
bool recordShardStart(const QString& dir, const Shard& shard, const QString& planHash,
                      const QList<ProgramCheck>& programs, bool forced, QString* error);

struct ShardRecord {
    QString path;
    Shard shard;
    QString planHash;
    QJsonArray runs;
};
// Every shard-K-of-N.json in `dir`; those that cannot be read are said in `problems`.
QList<ShardRecord> loadShardRecords(const QString& dir, QStringList* problems);

} // namespace tav::runner
