#pragma once

#include <QString>
#include <QStringList>

namespace tav::runner {

struct MergeOptions {
    QStringList dirs; // run folders of the same plan: one shared, or one per shard or machine
    QString tavmatch; // the program named in the commands that rerun a shard
    bool json = false;
    QString sprt;       // empty: no test
    int shards = 0;     // how the plan was split, for the rerun commands; 0: as the shards say
    bool force = false; // count games of programs other than the planned ones
};

// tavmatch merge: the standings of every planned game, from the records in `dirs`. Checks
// that all folders hold the same plan, that every shard played the planned programs, and that
// no game is there twice with different records; names each missing game with its shard and
// the command that plays it. Exit status: exitDone when every game is in (or the SPRT has
// decided), exitGamesMissing when games are missing, exitBadUsage on inconsistent input.
int mergeRuns(const MergeOptions& options);

} // namespace tav::runner
