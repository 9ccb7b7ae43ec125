// Plays a whole game with the player on both sides, from a map file (the first built-in map by
// default) at the map's clocks, and logs how deep each move was searched. Each move is played
// like a separate run of the program: the clock starts afresh, nothing is remembered from
// earlier searches, and the position goes through the written file text and is read back,
// times rounded as in the file.
//
//   player_selfplay [map file, "" for the first map] [games]
//
// Prints one line per move of the first game, then per game the total nodes, the slowest
// search and the number of nodes the time control searched shallower than planned.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "main.cpp"

#include "fresh_run.h"

namespace {

struct MoveRecord {
    int step;
    char side;
    int checkers;
    int depth;
    double budget;
    std::uint64_t nodes;
    std::uint64_t shortened;
    double milliseconds;
    std::string move;
};

std::string readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int checkersOnBoard() {
    int checkers = 0;
    for (int x = 1; x <= 8; ++x)
        for (int y = 1; y <= 8; ++y)
            checkers += Field[x][y] == 'A' || Field[x][y] == 'B';
    return checkers;
}

// The cells that changed, as "(x,y)->(x,y)" with the mover's start first.
std::string moveMade(const char (&before)[9][9]) {
    int from[2] = {0, 0};
    int to[2] = {0, 0};
    for (int x = 1; x <= 8; ++x) {
        for (int y = 1; y <= 8; ++y) {
            if (before[x][y] == Field[x][y])
                continue;
            int* cell = Field[x][y] == '-' ? from : to;
            cell[0] = x;
            cell[1] = y;
        }
    }
    char text[32];
    std::snprintf(text, sizeof text, "(%d,%d)->(%d,%d)", from[0], from[1], to[0], to[1]);
    return text;
}

// Plays the game; returns the moves, or stops at a file the player refuses.
std::vector<MoveRecord> playGame(std::string text, std::string& result) {
    std::vector<MoveRecord> records;
    for (;;) {
        std::istringstream in(text);
        const std::string problem = ReadPosition(in);
        if (!problem.empty()) {
            result = problem;
            break;
        }
        MoveRecord record;
        record.step = Ply;
        record.side = Me;
        record.checkers = checkersOnBoard();
        record.depth = (50 - record.checkers) * 6 / 34;
        char before[9][9];
        std::copy(&Field[0][0], &Field[0][0] + 81, &before[0][0]);

        forgetRememberedResults();
        NodeCount = 0;
        ShortenedNodes = 0;
        ResetClock();
        const auto start = std::chrono::steady_clock::now();
        try {
            Go();
        } catch (const char* failure) {
            result = failure;
            break;
        }
        const std::chrono::duration<double, std::milli> spent =
            std::chrono::steady_clock::now() - start;
        record.budget = ArmageddonClock;
        record.nodes = NodeCount;
        record.shortened = ShortenedNodes;
        record.milliseconds = spent.count();
        record.move = moveMade(before);
        records.push_back(record);

        std::ostringstream out;
        WritePosition(out);
        text = out.str();
        if (Winner != 'U') {
            result = std::string("winner ") + Winner + ", scores " + std::to_string(AScore) + ":" +
                     std::to_string(BScore);
            break;
        }
    }
    return records;
}

} // namespace

int main(int argc, char** argv) {
    const std::string map = readFile(argc > 1 && argv[1][0] ? argv[1] : TAV_MAP_DIR "/1.txt");
    const int games = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    for (int game = 1; game <= games; ++game) {
        std::string result;
        const std::vector<MoveRecord> records = playGame(map, result);
        std::uint64_t nodes = 0;
        std::uint64_t shortened = 0;
        double slowest = 0;
        double tightest = 1e9; // smallest share of the two-thirds mark used
        for (const MoveRecord& record : records) {
            if (game == 1) {
                std::printf("step %2d %c checkers %2d depth %d budget %6.3f s nodes %9llu "
                            "shortened %llu search %8.3f ms %s\n",
                            record.step, record.side, record.checkers, record.depth, record.budget,
                            static_cast<unsigned long long>(record.nodes),
                            static_cast<unsigned long long>(record.shortened), record.milliseconds,
                            record.move.c_str());
            }
            nodes += record.nodes;
            shortened += record.shortened;
            slowest = std::max(slowest, record.milliseconds);
            tightest = std::min(tightest,
                                record.budget / 1.5 * 1000 / std::max(record.milliseconds, 1e-3));
        }
        std::printf("game %d: %zu moves, %s; nodes %llu, shortened nodes %llu, slowest search "
                    "%.3f ms, least headroom to the two-thirds mark %.0fx\n",
                    game, records.size(), result.c_str(), static_cast<unsigned long long>(nodes),
                    static_cast<unsigned long long>(shortened), slowest, tightest);
    }
    return 0;
}
