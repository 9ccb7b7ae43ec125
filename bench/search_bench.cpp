// Speed of the player's search: full-depth searches of fixed positions, with clocks large
// enough that the time control never cuts in. Reports the nodes of each search (a node is one
// entry of NegaScout) and nodes per second. The node count of the whole set is the search's
// signature: any change to move order, pruning or evaluation changes it.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "main.cpp"

#include "fresh_run.h"

namespace {

struct BenchPosition {
    const char* name;
    std::string text;
};

std::string firstMapWithLargeClocks() {
    std::ifstream in(TAV_MAP_DIR "/1.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string map = text.str();
    for (std::size_t at = map.find("30.0"); at != std::string::npos; at = map.find("30.0"))
        map.replace(at, 4, "10000");
    return map;
}

const std::vector<BenchPosition>& benchPositions() {
    static const std::vector<BenchPosition> positions = {
        {"first map", firstMapWithLargeClocks()},
        // Steps 3 to 11 of the game the player plays against itself from the first map.
        {"game step 3", "A 3 U\r\n2 10000\r\n2 10000\r\nBB-B--11\r\nB2---AAA\r\n22------\r\n"
                        "--------\r\n--------\r\n------22\r\nBBB---2A\r\n11--A-AA\r\n"},
        {"game step 6", "B 6 U\r\n6 10000\r\n4 10000\r\nB--B--11\r\nB2---AAA\r\nB2------\r\n"
                        "--------\r\n--------\r\n------2A\r\nBBB---AA\r\n11-----A\r\n"},
        {"game step 8", "B 8 U\r\n7 10000\r\n6 10000\r\nB-----1A\r\nBB----AA\r\nB2------\r\n"
                        "--------\r\n--------\r\n------2A\r\nBBB---AA\r\n11-----A\r\n"},
        {"game step 10", "B 10 U\r\n7 10000\r\n8 10000\r\n------1A\r\nBB----AA\r\nBB------\r\n"
                         "--------\r\n-------A\r\n------2A\r\nBBB----A\r\n11-----A\r\n"},
        {"game step 11", "A 11 U\r\n7 10000\r\n9 10000\r\n------1A\r\nBB----AA\r\nBB------\r\n"
                         "--------\r\n-------A\r\n------2A\r\nBB-----A\r\nB1-----A\r\n"},
        // Thinner boards searched deeper.
        {"ten checkers", "A 25 U\r\n5 10000\r\n4 10000\r\n--B---1-\r\n-A----2-\r\n---B--A-\r\n"
                         "-1---2--\r\nA--B----\r\n---2--A-\r\n-B---1--\r\n--1-A--B\r\n"},
        {"eleven checkers", "A 21 U\r\n4 10000\r\n5 10000\r\nB---2--A\r\n--B---A-\r\n"
                            "-2--1---\r\n---A--B-\r\n-B---A--\r\n--1---2-\r\nA-----B-\r\n"
                            "---A----\r\n"},
    };
    return positions;
}

// Reads the position and fixes depth and budget as a run of the program would.
bool load(const BenchPosition& position, int& depth) {
    std::istringstream in(position.text);
    if (!ReadPosition(in).empty())
        return false;
    SetUpSearchState();
    depth = SearchDepth();
    MyTime = Me == 'A' ? ATime : BTime;
    ArmageddonClock = TimeBudget(Ply, MyTime);
    return true;
}

// One full search of the loaded position; the position is as found afterwards.
std::uint64_t search(int depth) {
    ResetClock();
    NodeCount = 0;
    T_MoveList best;
    benchmark::DoNotOptimize(NegaScout(depth, -Infinity, Infinity, &best));
    return NodeCount;
}

void searchPosition(benchmark::State& state, const BenchPosition& position, bool freshRun) {
    int depth = 0;
    if (!load(position, depth)) {
        state.SkipWithError("unreadable position");
        return;
    }
    std::uint64_t nodes = 0;
    ShortenedNodes = 0;
    for (auto _ : state) {
        if (freshRun) {
            state.PauseTiming();
            forgetRememberedResults();
            state.ResumeTiming();
        }
        nodes += search(depth);
    }
    if (ShortenedNodes != 0)
        state.SkipWithError("the time control cut in");
    state.counters["depth"] = depth;
    state.counters["nodes"] =
        benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kAvgIterations);
    state.counters["nodes/s"] =
        benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}

// The whole set per iteration: its node count is the signature.
void searchSet(benchmark::State& state) {
    std::uint64_t nodes = 0;
    ShortenedNodes = 0;
    for (auto _ : state) {
        for (const BenchPosition& position : benchPositions()) {
            int depth = 0;
            if (!load(position, depth)) {
                state.SkipWithError("unreadable position");
                return;
            }
            nodes += search(depth);
        }
    }
    if (ShortenedNodes != 0)
        state.SkipWithError("the time control cut in");
    state.counters["nodes"] =
        benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kAvgIterations);
    state.counters["nodes/s"] =
        benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("SearchSet", searchSet)->Unit(benchmark::kMillisecond);
    // A run of the program starts with nothing remembered.
    benchmark::RegisterBenchmark("FreshRun/first map", [](benchmark::State& state) {
        searchPosition(state, benchPositions().front(), true);
    })->Unit(benchmark::kMillisecond);
    for (const BenchPosition& position : benchPositions()) {
        benchmark::RegisterBenchmark(
            (std::string("Search/") + position.name).c_str(),
            [&position](benchmark::State& state) { searchPosition(state, position, false); })
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
