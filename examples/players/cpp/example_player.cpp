// Example player for the TAV board: one run plays one random move that the board accepts
// without asking, then ends. Start your own player from here.
//
// A position file does not say which game type is played and the board passes no arguments,
// so the game type is fixed when the program is built:
//     g++ -std=c++17 -O2 -DGAME_TYPE=2 example_player.cpp -o example-player-2
//
// Set the environment variable TAV_SEED to an integer for repeatable games; without it the
// choices are seeded from the clock.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef GAME_TYPE
#error "build with -DGAME_TYPE=1, 2 or 3"
#endif
constexpr int gameType = GAME_TYPE;
static_assert(gameType >= 1 && gameType <= 3, "GAME_TYPE must be 1, 2 or 3");

namespace {

const char* const positionFile = "matrix.txt";
// The board asks its user before it reads a step above this one, so the move that writes it
// has to end the game.
constexpr int lastStep = 61;

struct Position {
    char team = 'A';  // the side to move: 'A' or 'B'
    int step = 0;     // odd: side A moves, even: side B
    char state = 'U'; // 'U' the game goes on, 'D' a draw, 'A' or 'B' the winner
    int scoreA = 0;
    double timeA = 0; // seconds left
    int scoreB = 0;
    double timeB = 0;
    char board[8][8]{}; // board[y][x]: row y from the top (line 4 of the file is y = 0)
};

struct Move {
    int fromX, fromY, toX, toY;
    int jumpedX = -1, jumpedY = -1; // game type 2: the checker jumped over, if any
};

char opponent(char side) {
    return side == 'A' ? 'B' : 'A';
}

bool onBoard(int x, int y) {
    return x >= 0 && x < 8 && y >= 0 && y < 8;
}

// Reads whitespace-separated items, as the board does; returns an empty text on success.
std::string readPosition(Position& position) {
    std::ifstream in(positionFile);
    if (!in)
        return "cannot open matrix.txt";
    if (!(in >> position.team >> position.step >> position.state >> position.scoreA >>
          position.timeA >> position.scoreB >> position.timeB))
        return "the first three lines of matrix.txt cannot be read";
    if (position.team != 'A' && position.team != 'B')
        return "the team symbol is neither A nor B";
    const std::string known = "-AB12*";
    for (auto& row : position.board) {
        for (char& cell : row) {
            if (!(in >> cell))
                return "matrix.txt ends before its 64 board symbols";
            if (known.find(cell) == std::string::npos)
                return std::string("unknown board symbol ") + cell;
        }
    }
    return {};
}

// Every move of `side` that the board's referee accepts without a question.
std::vector<Move> movesOf(const Position& position, char side) {
    std::vector<Move> moves;
    const auto& board = position.board;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            if (board[y][x] != side)
                continue;
            if (gameType == 1) {
                // Like a chess knight, onto any cell without a checker of its own; landing on
                // the other side's checker captures it.
                const int jumps[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                         {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
                for (const auto& jump : jumps) {
                    const int toX = x + jump[0], toY = y + jump[1];
                    if (onBoard(toX, toY) && board[toY][toX] != side)
                        moves.push_back({x, y, toX, toY});
                }
            } else if (gameType == 2) {
                // One row forward, straight or diagonally, onto an empty cell ("*" blocks);
                // or two rows over a checker of the other side, which is removed.
                const int forward = side == 'A' ? -1 : 1;
                for (int dx = -1; dx <= 1; ++dx) {
                    const int stepX = x + dx, stepY = y + forward;
                    if (!onBoard(stepX, stepY))
                        continue;
                    if (board[stepY][stepX] == '-')
                        moves.push_back({x, y, stepX, stepY});
                    const int landX = x + 2 * dx, landY = y + 2 * forward;
                    if (board[stepY][stepX] == opponent(side) && onBoard(landX, landY) &&
                        board[landY][landX] == '-')
                        moves.push_back({x, y, landX, landY, stepX, stepY});
                }
            } else {
                // Anywhere but onto a checker of its own or a star; onto the other side's
                // checker captures it.
                for (int toY = 0; toY < 8; ++toY) {
                    for (int toX = 0; toX < 8; ++toX) {
                        if (board[toY][toX] != side && board[toY][toX] != '*')
                            moves.push_back({x, y, toX, toY});
                    }
                }
            }
        }
    }
    return moves;
}

void makeMove(Position& position, const Move& move) {
    position.board[move.toY][move.toX] = position.board[move.fromY][move.fromX];
    position.board[move.fromY][move.fromX] = '-';
    if (move.jumpedX >= 0)
        position.board[move.jumpedY][move.jumpedX] = '-';
}

bool hasCheckers(const Position& position, char side) {
    for (const auto& row : position.board) {
        if (std::find(std::begin(row), std::end(row), side) != std::end(row))
            return true;
    }
    return false;
}

// The state symbol after `mover` has moved and the step has gone up.
char stateAfterMove(const Position& position, char mover) {
    const char other = opponent(mover);
    if (!hasCheckers(position, other))
        return mover;
    if (movesOf(position, other).empty() || position.step >= lastStep)
        return 'D';
    return 'U';
}

std::mt19937 makeRandom(int step) {
    if (const char* seed = std::getenv("TAV_SEED")) {
        try {
            // The step joins the seed so that every turn of a repeated game draws afresh.
            std::seed_seq sequence{static_cast<unsigned>(std::stoul(seed)),
                                   static_cast<unsigned>(step)};
            return std::mt19937(sequence);
        } catch (const std::exception&) {
            std::cerr << "example player: TAV_SEED is not a number, seeding from the clock\n";
        }
    }
    return std::mt19937(
        static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count()));
}

bool writePosition(const Position& position) {
    std::ofstream out(positionFile, std::ios::binary | std::ios::trunc);
    // General notation with four significant digits: 30.0 is written 30, 29.5312 as 29.53.
    out << std::setprecision(4);
    out << position.team << ' ' << position.step << ' ' << position.state << "\r\n";
    out << position.scoreA << ' ' << position.timeA << "\r\n";
    out << position.scoreB << ' ' << position.timeB << "\r\n";
    for (const auto& row : position.board) {
        out.write(row, 8);
        out << "\r\n";
    }
    out.close();
    return !out.fail();
}

} // namespace

int main() {
    const auto started = std::chrono::steady_clock::now();

    Position position;
    const std::string problem = readPosition(position);
    if (!problem.empty()) {
        std::cerr << "example player: " << problem << '\n';
        return 1;
    }
    if (position.state != 'U')
        return 0; // the game is over: nothing to play

    const char me = position.team;
    const std::vector<Move> moves = movesOf(position, me);
    position.team = opponent(me);
    position.step += 1;
    if (moves.empty()) {
        // Only a hand-made map gets here: after every move of ours the game ends when the
        // other side is left without a move. The board will question the unchanged board.
        std::cerr << "example player: no move for " << me << '\n';
        position.state = hasCheckers(position, me) ? 'D' : opponent(me);
    } else {
        std::mt19937 random = makeRandom(position.step);
        std::uniform_int_distribution<std::size_t> pick(0, moves.size() - 1);
        makeMove(position, moves[pick(random)]);
        position.state = stateAfterMove(position, me);
    }

    // Take this run's time off our clock; a negative time would be questioned by the board.
    const std::chrono::duration<double> used = std::chrono::steady_clock::now() - started;
    double& myTime = me == 'A' ? position.timeA : position.timeB;
    myTime = std::max(0.0, myTime - used.count());

    if (!writePosition(position)) {
        std::cerr << "example player: cannot write matrix.txt\n";
        return 1;
    }
    return 0;
}
