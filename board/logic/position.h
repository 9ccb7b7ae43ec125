#pragma once

#include <array>

namespace tav::logic {

enum PositionState : int {
    AToMove = 0,
    BToMove = 1,
    Draw = 2,
    AWins = 3,
    BWins = 4,
};

// Symbols of the board, column by column: (x, y) lives at index x*8 + y.
using Board = std::array<char, 64>;

// One parsed position file.
struct Position {
    int gameType = 0;
    int state = AToMove; // a PositionState
    int step = 0;
    int scoreA = 0;
    int scoreB = 0;
    double timeA = 0.0; // seconds left
    double timeB = 0.0;
    Board board{};
};

// The step after `step`. Wraps at the top of the int range instead of overflowing, so the
// parity, which tells whose turn it is, still alternates.
inline int nextStep(int step) {
    return static_cast<int>(static_cast<unsigned>(step) + 1u);
}

// x and y must be 0..7; neither accessor checks them.
inline char cellAt(const Board& board, int x, int y) {
    return board[x * 8 + y];
}
inline void setCellAt(Board& board, int x, int y, char symbol) {
    board[x * 8 + y] = symbol;
}

} // namespace tav::logic
