/*
 * Judges whether one position may follow another. Clocks may not rise beyond rounding or go
 * negative, the step must rise by exactly one, and the board change must fit the game type's kind
 * of turn. Every failed check goes through askToContinue and throws Error only when refused. The
 * clock and step checks set the offending field to a corrected value before they throw. On success
 * the move comes back as two square names, the start first and then the destination.
 */
#include "logic/referee.h"

#include "gui/coord.h"
#include "logic/confirm.h"
#include "logic/error.h"

namespace tav::logic {

namespace {

// A rise of a clock up to this many seconds is rounding, not cheating.
constexpr double timeTolerance = 0.1;

bool isChecker(char symbol) {
    return symbol == 'A' || symbol == 'B';
}

// What changed on the board between two positions, scanned column by column.
struct BoardChange {
    // Counts of squares whose checker vanished, gained a checker where there was none, or changed
    // side. from and to hold the last such square scanned, or (-1,-1) when there is none.
    int missed = 0;
    int appeared = 0;
    int replaced = 0;
    Coord from{-1, -1};
    Coord to{-1, -1};
};

BoardChange compareBoards(const Position& previous, const Position& next) {
    BoardChange change;
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            const char p = cellAt(previous.board, x, y);
            const char n = cellAt(next.board, x, y);
            if (p == n)
                continue;
            if (isChecker(n)) {
                if (isChecker(p)) {
                    ++change.replaced;
                    // In game type 2 a side change never sets the destination, so only a newly
                    // placed checker sets to.
                    if (previous.gameType != 2)
                        change.to = {x, y};
                } else {
                    ++change.appeared;
                    change.to = {x, y};
                }
            } else if (isChecker(p)) {
                ++change.missed;
                change.from = {x, y};
            }
        }
    }
    return change;
}

int squaredDistance(const Coord& a, const Coord& b) {
    const int dx = a.x - b.x;
    const int dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Asks about a failed turn check; a refusal makes the turn invalid.
void confirmTurn(bool passed, const char* message) {
    if (!passed && !askToContinue(message))
        throw Error("Corrupted turn");
}

void checkSimpleMove(const Position& previous, const BoardChange& change) {
    const int dx = change.from.x - change.to.x;
    switch (previous.gameType) {
    case 1:
        // A squared distance of 5 means one square along one axis and two along the other, like a
        // knight's move: (1,1) to (2,3) gives 1 + 4.
        confirmTurn(squaredDistance(change.from, change.to) == 5, "Not knight-ish movement");
        break;
    case 2: {
        // Side A steps up at odd steps, side B down at even steps.
        const int forward = previous.step % 2 != 0 ? -1 : 1;
        confirmTurn(change.to.y == change.from.y + forward && dx * dx <= 1, "Not valid movement");
        break;
    }
    default:
        break;
    }
}

void checkOtherTurn(const Position& previous, const BoardChange& change) {
    switch (previous.gameType) {
    case 1:
        confirmTurn(change.missed == 1, "Wrong number of checkers missed");
        break;
    case 2:
        confirmTurn(change.missed == 1 || change.missed == 2, "Wrong number of checkers missed");
        confirmTurn(change.replaced == 0, "Some checker was steped over");
        confirmTurn(change.appeared == 1, "Wrong number of checkers come");
        break;
    case 3:
        confirmTurn(change.missed == 1, "Wrong number of checkers missed");
        // At most one square may gain a checker or change side in a single turn.
        confirmTurn(change.appeared + change.replaced <= 1, "Too many checkers killed/come");
        break;
    default:
        break;
    }
}

QString squareName(const Coord& square) {
    // (-1, -1) deliberately yields the character before 'a' and the digit '9'.
    return QString(QChar(ushort('a' + square.x))) + QChar(ushort('8' - square.y));
}

} // namespace

QString checkMove(const Position& previous, Position& next) {
    // With a tolerance of 0.1, a clock going from 10.0 to 10.05 passes, while one going to 10.2
    // fails.
    const bool timeRose =
        next.timeA > previous.timeA + timeTolerance || next.timeB > previous.timeB + timeTolerance;
    if (timeRose && !askToContinue("Time left number was incremented"))
        throw Error("Corrupted matrix.txt");

    if (next.timeA < 0 && !askToContinue("Time left for A is negative")) {
        next.timeA = 0;
        throw Error("Corrupted matrix.txt");
    }
    if (next.timeB < 0 && !askToContinue("Time left for B is negative")) {
        next.timeB = 0;
        throw Error("Corrupted matrix.txt");
    }

    // Widened so that the last representable step cannot overflow.
    const long long expectedStep = static_cast<long long>(previous.step) + 1;
    // The int step is promoted for the comparison, so at the int maximum the expected value is one
    // past anything an int holds and the check always fails there; the corrected value comes from
    // nextStep, which wraps instead.
    if (next.step != expectedStep && !askToContinue("Current step was not incremented by 1")) {
        next.step = nextStep(previous.step);
        throw Error("Corrupted matrix.txt");
    }

    const BoardChange change = compareBoards(previous, next);
    confirmTurn(change.appeared <= 1, "Too many checkers appeared");
    // Exactly one checker left a square and one arrived on an empty square, with no side change:
    // that is a plain move, checked for its shape. Any other change goes to the counting checks
    // instead.
    if (change.missed == 1 && change.appeared == 1 && change.replaced == 0)
        checkSimpleMove(previous, change);
    else
        checkOtherTurn(previous, change);

    return squareName(change.from) + squareName(change.to);
}

} // namespace tav::logic
