#pragma once

#include "stats/trinomial.h"

#include <string>
#include <vector>

namespace tav::stats {

// The games between two players, counted from `player`'s side.
struct PairingResult {
    std::string player;
    std::string opponent;
    Trinomial games;
};

// One line of the standings: all games of one player. Points: games.points(); score:
// score(games).
struct StandingRow {
    std::string player;
    Trinomial games;
};

// One row for every player named in the pairings, the opponent's side counted mirrored.
// Sorted by points (most first), then by score (a player without games last), then by name.
std::vector<StandingRow> buildStandings(const std::vector<PairingResult>& pairings);

} // namespace tav::stats
