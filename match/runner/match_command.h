#pragma once

#include "runner/match_options.h"

#include <QString>

namespace tav::runner {

// Exit statuses of tavmatch.
constexpr int exitDone = 0;
constexpr int exitFailed = 1;       // the runner's own files failed
constexpr int exitBadUsage = 2;     // bad option, player, map or run folder: nothing was written
constexpr int exitGamesMissing = 3; // merge: planned games have no record yet
// Stopped by a signal: 128 + its number (130 for SIGINT, 143 for SIGTERM), as shells report it.

// Says `message` on stderr and returns exitBadUsage.
int refuse(const QString& message);

// Runs (or resumes) the games of `options` in options.outDir and prints the standings.
int runMatch(const MatchOptions& options, const QString& version);

// Prints the standings of the finished games in `dir`, as text or as JSON.
int printStats(const QString& dir, bool json);

} // namespace tav::runner
