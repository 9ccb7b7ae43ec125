/*
 * Checks buildStandings, which turns head-to-head results between named players into one row per
 * player: wins, draws, losses, points and a score percentage. Each row is flattened into a Line
 * that includes its score text, so EXPECT_EQ can compare whole tables. PrintTo makes a failing
 * comparison print readable rows. The tests fix three rules: a result counts for the second player
 * with wins and losses swapped, a player with no games still gets a row, and rows are ordered by
 * points, then score, then name.
 */
#include "readable_text.h"
#include "stats/display.h"
#include "stats/standings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tav::stats;

namespace {

struct Line {
    std::string player;
    int wins;
    int draws;
    int losses;
    double points;
    std::string score;
};

std::vector<Line> lines(const std::vector<StandingRow>& rows) {
    std::vector<Line> result;
    for (const StandingRow& row : rows) {
        // Every score text, including "no games", is also checked for readability here.
        const std::string score = percentText(tav::stats::score(row.games));
        expectReadable(score);
        result.push_back({row.player, row.games.wins, row.games.draws, row.games.losses,
                          row.games.points(), score});
    }
    return result;
}

bool operator==(const Line& a, const Line& b) {
    return a.player == b.player && a.wins == b.wins && a.draws == b.draws && a.losses == b.losses &&
           a.points == b.points && a.score == b.score;
}

void PrintTo(const Line& line, std::ostream* out) {
    *out << line.player << ' ' << line.wins << '/' << line.draws << '/' << line.losses << ' '
         << line.points << ' ' << line.score;
}

// Alpha's 5/3/1 adds 3/1/1 from its own result to 2/2/0, which is Gamma's 0/2/2 turned round. That
// makes 6.5 points from 9 games, or 72.2 %.
TEST(StandingsTest, OpponentsSideCountedMirrored) {
    const std::vector<Line> expected = {
        {"Alpha", 5, 3, 1, 6.5, "72.2 %"},
        {"Beta", 3, 1, 5, 3.5, "38.9 %"},
        {"Gamma", 2, 2, 4, 3.0, "37.5 %"},
        {"Delta", 0, 0, 0, 0.0, "no games"},
    };
    EXPECT_EQ(lines(buildStandings({
                  {"Alpha", "Beta", {3, 1, 1}},
                  {"Beta", "Gamma", {2, 0, 2}},
                  {"Gamma", "Alpha", {0, 2, 2}},
                  {"Delta", "Alpha", {0, 0, 0}},
              })),
              expected);
}

TEST(StandingsTest, OrderedByPointsThenScoreThenName) {
    const std::vector<Line> expected = {
        {"Bob", 1, 0, 0, 1.0, "100.0 %"}, // one point from fewer games
        {"Amy", 1, 0, 1, 1.0, "50.0 %"},  // equal to Zed: by name
        {"Zed", 1, 0, 1, 1.0, "50.0 %"},
        {"Cat", 0, 0, 1, 0.0, "0.0 %"}, // no points, but ahead of no games
        {"Dan", 0, 0, 0, 0.0, "no games"},
    };
    EXPECT_EQ(lines(buildStandings({
                  {"Zed", "Amy", {1, 0, 1}},
                  {"Bob", "Cat", {1, 0, 0}},
                  {"Dan", "Cat", {0, 0, 0}},
              })),
              expected);
}

} // namespace
