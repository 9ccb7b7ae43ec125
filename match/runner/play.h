#pragma once

#include "runner/plan.h"

#include <QList>
#include <QString>

namespace tav::runner {

// Which games of a plan to play, and where.
struct PlayRequest {
    QString dir;      // the run folder: DIR/games/<index>/
    QList<int> games; // indices, in plan order
    QString logPath;  // the JSON Lines file of these games' summaries
    int concurrency = 1;
    QString sprt; // empty for none; else a setting sprtSettingProblem accepts
};

// Plays the games of `request` that have no record of this plan's game yet, showing progress,
// then prints their standings. Stops early on SIGINT or SIGTERM, or once the SPRT decides.
// Returns tavmatch's exit status.
int playPlannedGames(const Plan& plan, const PlayRequest& request);

} // namespace tav::runner
