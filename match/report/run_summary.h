#pragma once

#include "core/game_record.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <map>

namespace tav::report {

// Everything the page shows of a run but the replays; parsed as the page loads.
//   "format"      "tav-report-1"
//   "dir"         the run folder
//   "players"     in the run's order
//   "standings"   exactly what `tavmatch stats DIR --json` prints, each row with the "scoreText"
//                 and "pointsText" of its text table added, and the two-player "pairs" with
//                 "eloText", "normalizedEloText" and "losText"
//   "crosstable"  see crosstableJson
//   "games"       one row per game, in index order: [index, pair, player A, player B (indexes
//                 into "players"), result (0: A won, 1: B won, 2: draw), reason, score A,
//                 score B, game type, start, positions, result text], the texts as indexes
//                 into "reasons", "starts" and "resultTexts"
//   "problems"    the records that were left out, and why
//   "outputShownPerGame"   how much of a game's output its replay keeps
//   "squareLetters"        the letters of the squares in the replays' changed squares
QJsonObject runSummaryJson(const QString& dir, const std::map<int, tav::match::GameRecord>& games,
                           const QStringList& problems);

} // namespace tav::report
