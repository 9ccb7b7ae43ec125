/*
 * Counts colour-swapped pairs into five buckets by their summed half points. From those counts it
 * derives the mean pair score, an Elo estimate through estimateEloOfMean, and a normalized Elo.
 * All three share moments, and each first handles the case of zero pairs, on which moments would
 * divide by zero.
 */
#include "stats/pentanomial.h"

#include <cmath>
#include <numeric>

namespace tav::stats {
namespace {

// Half points of one game, so a pair's bucket is the sum of its two games.
int halfPoints(Outcome outcome) {
    switch (outcome) {
    case Outcome::Win:
        return 2;
    case Outcome::Draw:
        return 1;
    case Outcome::Loss:
        return 0;
    }
    return 0;
}

struct Moments {
    double mean;
    double variance;
};

// Mean and variance of the pair scores; the caller ensures there is at least one pair.
Moments moments(const Pentanomial& pairs) {
    // Bucket i is worth i/4. The counts {0,1,2,1,0} give a mean of (0.25 + 1 + 0.75) / 4 = 0.5 and
    // a population variance of (1/16 + 0 + 1/16) / 4 = 1/32.
    const int n = pairs.pairs();
    double mean = 0.0;
    for (int i = 0; i < 5; ++i) {
        mean += i / 4.0 * pairs.counts[i];
    }
    mean /= n;
    double variance = 0.0;
    for (int i = 0; i < 5; ++i) {
        variance += pairs.counts[i] * (i / 4.0 - mean) * (i / 4.0 - mean);
    }
    return {mean, variance / n};
}

} // namespace

int Pentanomial::pairs() const {
    return std::accumulate(counts.begin(), counts.end(), 0);
}

void Pentanomial::add(Outcome first, Outcome second) {
    // Win with Loss and Draw with Draw both sum to 2 half points, so they land in the same middle
    // bucket.
    ++counts[halfPoints(first) + halfPoints(second)];
}

std::optional<double> score(const Pentanomial& pairs) {
    if (pairs.pairs() == 0) {
        return std::nullopt;
    }
    return moments(pairs).mean;
}

EloEstimate estimateElo(const Pentanomial& pairs) {
    const int n = pairs.pairs();
    if (n == 0) {
        return estimateEloOfMean(0.0, 0.0, 0);
    }
    const Moments m = moments(pairs);
    return estimateEloOfMean(m.mean, m.variance, n);
}

NormalizedElo normalizedElo(const Pentanomial& pairs) {
    // The extremes come from estimateElo, so zero pairs, all WW or all LL yield no value.
    const EloEstimate elo = estimateElo(pairs);
    if (elo.extreme != Extreme::None) {
        return {std::nullopt, std::nullopt, elo.extreme};
    }
    const int n = pairs.pairs();
    const Moments m = moments(pairs);
    // Equal pairs, such as all in the middle bucket, give zero variance and an empty value with
    // extreme None.
    if (m.variance <= 0.0) {
        return {};
    }
    // sqrt(2 × variance) turns the spread of a pair into per-game units. For the margin, 100 pairs
    // give 1.96 / sqrt(200) × 347.4 ≈ 48.2.
    const double value = (m.mean - 0.5) / std::sqrt(2.0 * m.variance) * kEloPerNormalizedUnit;
    const double margin = kZ95 / std::sqrt(2.0 * n) * kEloPerNormalizedUnit;
    return {value, margin, Extreme::None};
}

} // namespace tav::stats
