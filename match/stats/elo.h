#pragma once

#include <optional>

namespace tav::stats {

// Two-sided 95 % quantile of the normal distribution.
inline constexpr double kZ95 = 1.959964;

// Why an Elo figure has no finite value: its score is 0 or 1, or there is nothing to score.
enum class Extreme { None, NoGames, AllWins, AllLosses };

// An Elo difference with its 95 % margin; an empty field has no finite value (null in JSON).
struct EloEstimate {
    std::optional<double> elo;    // empty exactly when extreme is not None
    std::optional<double> margin; // also empty when the interval has no finite Elo ends
    Extreme extreme = Extreme::None;
};

// Elo of an expected score; the score must lie strictly between 0 and 1.
double eloOfScore(double score);

// The one interval rule for single games and for pairs: the mean score of `samples` results
// whose variance per result is `variance`. The margin is half the Elo width of the 95 % score
// interval; it has no bound when the variance is 0 (no spread to measure) or the interval
// reaches a score of 0 or 1.
EloEstimate estimateEloOfMean(double mean, double variance, int samples);

} // namespace tav::stats
