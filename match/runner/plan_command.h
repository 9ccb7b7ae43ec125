#pragma once

#include "runner/match_options.h"
#include "runner/shards.h"

#include <QString>

namespace tav::runner {

// tavmatch plan: lays out the run of `options` in options.outDir as plan.json and run.json and
// prints the number of games. With `commandShards` above 0, prints instead one command per
// shard (the count goes to stderr), for GNU parallel or any other way of running commands;
// `shardOptions` are added to each.
int writePlan(const MatchOptions& options, const QString& version, const QString& tavmatch,
              int commandShards, const QStringList& shardOptions);

// What tavmatch run --plan is given.
struct ShardRunOptions {
    QString planPath;
    Shard shard;
    QString outDir; // empty: the plan's folder
    int concurrency = 1;
    int delayMs = 0;
    QString sprt;
    bool force = false;
};

// tavmatch run --plan: plays the games of one shard of a plan, resuming what an earlier try of
// the same shard left, after checking that the player programs are the planned ones.
int runShard(const ShardRunOptions& options);

} // namespace tav::runner
