#pragma once

#include "logic/position.h"
#include "runner/seeds.h"

#include <QList>

namespace tav::runner {

// One checker of the side to move going to an empty "-" cell.
struct QuietMove {
    int fromX;
    int fromY;
    int toX;
    int toY;
};

// The position after `move`: the checker moved, the step one on, the other side to move,
// scores and times kept.
tav::logic::Position afterQuietMove(const tav::logic::Position& position, const QuietMove& move);

// Every quiet simple move of the side to move that the referee of the position's game type
// accepts without asking, in the referee's scan order. The referee is asked with a refusing
// answerer installed, which stays installed afterwards: call before the run's own answerer.
QList<QuietMove> quietSimpleMoves(const tav::logic::Position& position);

// `plies` quiet simple moves from `start`, each drawn uniformly; ends early when the side to
// move has none.
tav::logic::Position playOpening(const tav::logic::Position& start, int plies,
                                 Generator& generator);

} // namespace tav::runner
