#pragma once

#include "stats/elo.h"

#include <optional>

namespace tav::stats {

// The result of one game for the player it is counted for.
enum class Outcome { Win, Draw, Loss };

// Wins, draws and losses of one player against one opponent (or the whole field).
struct Trinomial {
    int wins = 0;
    int draws = 0;
    int losses = 0;

    int games() const { return wins + draws + losses; }
    // A win counts 1 point, a draw 1/2.
    double points() const { return wins + draws / 2.0; }
    void add(Outcome outcome);
    Trinomial& operator+=(const Trinomial& more);
    // The same games seen from the opponent's side.
    Trinomial mirrored() const { return {losses, draws, wins}; }
};

// Points per game, from 0 to 1; empty with no games.
std::optional<double> score(const Trinomial& games);

// Elo of the score with its 95 % margin from the per-game variance.
EloEstimate estimateElo(const Trinomial& games);

// Likelihood of superiority from 0 to 1: how sure the player is the stronger one. Draws carry
// no evidence, so without decisive games it is 1/2; empty with no games.
std::optional<double> likelihoodOfSuperiority(const Trinomial& games);

} // namespace tav::stats
