/*
 * Converts expected scores to Elo and builds an Elo estimate with a 95 % margin from a mean score,
 * its variance per result and the number of samples.
 */
#include "stats/elo.h"

#include <cmath>

namespace tav::stats {

// A score of 0.75 gives -400 log10(1/3) ≈ +190.8, and a score of 0.5 gives 0.
double eloOfScore(double score) {
    return -400.0 * std::log10(1.0 / score - 1.0);
}

EloEstimate estimateEloOfMean(double mean, double variance, int samples) {
    if (samples == 0) {
        return {std::nullopt, std::nullopt, Extreme::NoGames};
    }
    if (mean <= 0.0) {
        return {std::nullopt, std::nullopt, Extreme::AllLosses};
    }
    if (mean >= 1.0) {
        return {std::nullopt, std::nullopt, Extreme::AllWins};
    }
    EloEstimate estimate{eloOfScore(mean), std::nullopt, Extreme::None};
    const double halfWidth = kZ95 * std::sqrt(variance / samples);
    const double low = mean - halfWidth;
    const double high = mean + halfWidth;
    // Both ends of the interval must lie strictly inside 0 and 1 for eloOfScore to be finite. The
    // margin is half the Elo span, which is not symmetric around the estimate.
    if (variance > 0.0 && low > 0.0 && high < 1.0) {
        estimate.margin = (eloOfScore(high) - eloOfScore(low)) / 2.0;
    }
    return estimate;
}

} // namespace tav::stats
