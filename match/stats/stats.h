#pragma once

// Match statistics for the standings and the early stop of a two-player test. Plain C++.
//
// Usage, for players A and B, every count from A's side:
//   using namespace tav::stats;
//   Trinomial games;   games.add(Outcome::Win);          // each finished game
//   Pentanomial pairs; pairs.add(firstGame, secondGame); // each start position played both ways
//   eloText(estimateElo(games))                    "+147.2 ± 66.0" for W 60, D 20, L 20
//   percentText(likelihoodOfSuperiority(games))    "100.0 %"
//   eloText(estimateElo(pairs)), normalizedEloText(normalizedElo(pairs))
//   jsonNumber(estimateElo(games).elo)             a number, or null where the text has a word
//
// Early stop, with the option text checked once at start-up:
//   SprtOption option = parseSprtOption("0,5,0.05,0.05");  // if (!option.setting) option.error
//   SprtStatus status = evaluateSprt(pairs, *option.setting, SprtModel::Normalized);
//   status.decision != SprtDecision::Continue: stop and print sprtText(status)
//
// Standings of several players:
//   for (const StandingRow& row : buildStandings({{"A", "B", games}, ...}))
//       row.player, row.games, row.games.points(), percentText(score(row.games))
#include "stats/display.h"
#include "stats/elo.h"
#include "stats/pentanomial.h"
#include "stats/sprt.h"
#include "stats/standings.h"
#include "stats/trinomial.h"
