/*
 * Builds the head-to-head table of a run. Each game between two listed, distinct players is
 * counted twice, once from each side, into a square grid indexed by place in `players`. The grid
 * is then written out row by row as JSON.
 */
#include "report/crosstable.h"

#include <QJsonArray>

#include <vector>

namespace tav::report {

namespace {

struct Meeting {
    bool met = false;
    int wins = 0; // of the row's player
    int draws = 0;
    int losses = 0;
};

void count(Meeting& meeting, int points) {
    meeting.met = true;
    // Picks which counter to raise: 2 half points is a win, 1 a draw, anything else a loss.
    ++(points == 2 ? meeting.wins : points == 1 ? meeting.draws : meeting.losses);
}

} // namespace

QJsonObject crosstableJson(const QStringList& players,
                           const std::map<int, tav::match::GameRecord>& games) {
    const qsizetype size = players.size();
    std::vector<std::vector<Meeting>> meetings(size, std::vector<Meeting>(size));
    for (const auto& [index, record] : games) {
        const qsizetype a = players.indexOf(record.playerA);
        const qsizetype b = players.indexOf(record.playerB);
        // Games with an unlisted player, or a player against itself, are skipped.
        if (a < 0 || b < 0 || a == b)
            continue;
        // Half points of side A: 2 for a win, 1 for a draw, 0 for a loss.
        const int halfPointsOfA = record.result == "A" ? 2 : record.result == "B" ? 0 : 1;
        count(meetings[a][b], halfPointsOfA);
        // The other cell gets the complement, so a win in A's row is a loss in B's row.
        count(meetings[b][a], 2 - halfPointsOfA);
    }
    QJsonArray rows;
    for (const std::vector<Meeting>& row : meetings) {
        QJsonArray cells;
        for (const Meeting& meeting : row)
            cells.append(meeting.met ? QJsonArray{meeting.wins, meeting.draws, meeting.losses,
                                                  meeting.wins + meeting.draws / 2.0}
                                     : QJsonValue());
        rows.append(cells);
    }
    return QJsonObject{{"players", QJsonArray::fromStringList(players)}, {"cells", rows}};
}

} // namespace tav::report
