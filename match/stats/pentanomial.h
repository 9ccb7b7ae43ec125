#pragma once

#include "stats/elo.h"
#include "stats/trinomial.h"

#include <array>
#include <cmath>
#include <optional>

namespace tav::stats {

// Colour-swapped pairs: each start position played twice, once from each side. A pair scores
// its two game scores summed and halved: 0, 1/4, 1/2, 3/4 or 1. Pairs cancel most of a start
// position's bias, so the same accuracy needs fewer games than single-game counts.
struct Pentanomial {
    // counts[i]: pairs that scored i/4 (LL, LD+DL, LW+DD+WL, DW+WD, WW).
    std::array<int, 5> counts{};

    int pairs() const;
    // Counts one pair from the results of its two games for the same player.
    void add(Outcome first, Outcome second);
};

// Mean pair score, from 0 to 1; empty with no pairs.
std::optional<double> score(const Pentanomial& pairs);

// Elo of the pair score with its 95 % margin from the variance between pairs.
EloEstimate estimateElo(const Pentanomial& pairs);

// Normalized Elo per game: the pair score's distance from 1/2 in units of its spread, scaled
// to Elo near equal strength. The margin treats the spread as known, so it depends on the
// number of pairs alone.
struct NormalizedElo {
    std::optional<double> value;  // empty when extreme is set or every pair scored the same
    std::optional<double> margin; // 95 %; present exactly when value is
    Extreme extreme = Extreme::None;
};
NormalizedElo normalizedElo(const Pentanomial& pairs);

// Normalized Elo of a distance of one standard deviation per game; a pair's distance is
// sqrt 2 times a game's.
inline const double kEloPerNormalizedUnit = 800.0 / std::log(10.0);

} // namespace tav::stats
