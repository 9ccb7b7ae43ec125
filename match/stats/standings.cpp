#include "stats/standings.h"

#include <algorithm>
#include <map>

namespace tav::stats {

std::vector<StandingRow> buildStandings(const std::vector<PairingResult>& pairings) {
    std::map<std::string, Trinomial> totals;
    for (const PairingResult& pairing : pairings) {
        totals[pairing.player] += pairing.games;
        totals[pairing.opponent] += pairing.games.mirrored();
    }
    std::vector<StandingRow> rows;
    for (const auto& [player, games] : totals) {
        rows.push_back({player, games});
    }
    // The map already orders by name, so a stable sort keeps name order among equals.
    std::stable_sort(rows.begin(), rows.end(), [](const StandingRow& a, const StandingRow& b) {
        if (a.games.points() != b.games.points()) {
            return a.games.points() > b.games.points();
        }
        return score(a.games) > score(b.games);
    });
    return rows;
}

} // namespace tav::stats
