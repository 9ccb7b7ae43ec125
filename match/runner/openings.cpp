/*
 * Makes random openings out of quiet simple moves, where one checker of the side to move goes to
 * an empty "-" cell. quietSimpleMoves pairs every checker of the mover with every empty cell,
 * builds each result with afterQuietMove and keeps it only if the referee's checkMove neither
 * throws nor asks a question. playOpening draws one of those moves per ply with the caller's
 * generator.
 */
#include "runner/openings.h"

#include "core/turn_rules.h"
#include "logic/confirm.h"
#include "logic/error.h"
#include "logic/referee.h"

namespace tav::runner {

using tav::logic::Position;

Position afterQuietMove(const Position& position, const QuietMove& move) {
    Position next = position;
    const char checker = tav::logic::cellAt(position.board, move.fromX, move.fromY);
    tav::logic::setCellAt(next.board, move.fromX, move.fromY, '-');
    tav::logic::setCellAt(next.board, move.toX, move.toY, checker);
    next.step = tav::logic::nextStep(position.step);
    // The state simply flips; moves are only made from positions that quietSimpleMoves has found
    // to have a side to move.
    next.state = position.state == tav::logic::AToMove ? tav::logic::BToMove : tav::logic::AToMove;
    return next;
}

QList<QuietMove> quietSimpleMoves(const Position& position) {
    QList<QuietMove> moves;
    if (!tav::match::hasSideToMove(position.state))
        return moves;
    const char mover = tav::match::moverOf(position);
    // The answerer notes that the referee asked and answers no, so a move that needs a question is
    // dropped even when checkMove accepts it.
    bool asked = false;
    tav::logic::setContinueAnswerer([&asked](const QString&) {
        asked = true;
        return false;
    });
    // The scan runs source cells x then y, and target cells x then y, so the moves come out in
    // that order.
    for (int fromX = 0; fromX < 8; ++fromX) {
        for (int fromY = 0; fromY < 8; ++fromY) {
            if (tav::logic::cellAt(position.board, fromX, fromY) != mover)
                continue;
            for (int toX = 0; toX < 8; ++toX) {
                for (int toY = 0; toY < 8; ++toY) {
                    if (tav::logic::cellAt(position.board, toX, toY) != '-')
                        continue;
                    const QuietMove move{fromX, fromY, toX, toY};
                    Position next = afterQuietMove(position, move);
                    // Cleared for each candidate so that the flag covers this move alone.
                    asked = false;
                    try {
                        tav::logic::checkMove(position, next);
                    } catch (const tav::logic::Error&) {
                        continue;
                    }
                    if (!asked)
                        moves.append(move);
                }
            }
        }
    }
    // Replaces the noting answerer with an empty one; the lambda captures a local flag that is
    // gone after return.
    tav::logic::setContinueAnswerer({});
    return moves;
}

Position playOpening(const Position& start, int plies, Generator& generator) {
    Position position = start;
    for (int ply = 0; ply < plies; ++ply) {
        const QList<QuietMove> moves = quietSimpleMoves(position);
        // When the side to move has no quiet move, the opening stops early with fewer than `plies`
        // moves.
        if (moves.isEmpty())
            break;
        position = afterQuietMove(position, moves[uniformBelow(generator, moves.size())]);
    }
    return position;
}

} // namespace tav::runner
