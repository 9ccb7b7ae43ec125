#pragma once

#include "core/sandbox.h"
#include "runner/match_options.h"

#include <QString>

#include <optional>

namespace tav::runner {

// Contest mode (--sandbox): what the runner decides about sandboxed players, in one place.

// Why the run cannot be played sandboxed (no bubblewrap, namespaces refused, the turn host
// missing, two players in one folder, a program or the run folder out of reach of the
// sandbox's user), or nothing.
// Checked before anything is written.
std::optional<QString> contestRefusal(const MatchOptions& options, const QString& dir);

// The limits of a sandboxed player.
tav::match::SandboxLimits sandboxLimits(const MatchOptions& options);

// The CPU time a sandboxed turn with `budgetMs` of wall time, margin included, may use (0 for
// no limit).
qint64 turnCpuSeconds(int budgetMs);

// Makes the run's folder and its "games" folder enterable by the sandbox's user, whatever the
// umask made them.
bool openToSandboxUser(const QString& dir);

// Where a game's player works: under --sandbox a folder of its own inside the game's folder,
// so that the game's record and output are out of the player's reach; else the game's folder.
QString workFolderOf(const QString& gameFolder, bool sandbox);

} // namespace tav::runner
