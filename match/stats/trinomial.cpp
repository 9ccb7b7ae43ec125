/*
 * Accumulates one player's wins, draws and losses and derives from them the score, an Elo estimate
 * built from the mean score and its per-game variance, and the likelihood of superiority.
 */
#include "stats/trinomial.h"

#include <cmath>

namespace tav::stats {

void Trinomial::add(Outcome outcome) {
    switch (outcome) {
    case Outcome::Win:
        ++wins;
        break;
    case Outcome::Draw:
        ++draws;
        break;
    case Outcome::Loss:
        ++losses;
        break;
    }
}

Trinomial& Trinomial::operator+=(const Trinomial& more) {
    wins += more.wins;
    draws += more.draws;
    losses += more.losses;
    return *this;
}

std::optional<double> score(const Trinomial& games) {
    if (games.games() == 0) {
        return std::nullopt;
    }
    // W 60, D 20, L 20 gives 70 points over 100 games, 0.7.
    return games.points() / games.games();
}

EloEstimate estimateElo(const Trinomial& games) {
    const int n = games.games();
    if (n == 0) {
        return estimateEloOfMean(0.0, 0.0, 0);
    }
    const double s = games.points() / n;
    // Population variance of the per-game score (1, 1/2 or 0) around the mean s.
    const double variance = (games.wins * (1.0 - s) * (1.0 - s) +
                             games.draws * (0.5 - s) * (0.5 - s) + games.losses * s * s) /
                            n;
    return estimateEloOfMean(s, variance, n);
}

std::optional<double> likelihoodOfSuperiority(const Trinomial& games) {
    if (games.games() == 0) {
        return std::nullopt;
    }
    const int decisive = games.wins + games.losses;
    // Draws only: returns 1/2 before the division by zero below.
    if (decisive == 0) {
        return 0.5;
    }
    // W 3, L 1: erf(2 / sqrt(8)) is about 0.683, giving about 0.84.
    return 0.5 * (1.0 + std::erf((games.wins - games.losses) / std::sqrt(2.0 * decisive)));
}

} // namespace tav::stats
