#pragma once

#include "core/game_record.h"
#include "stats/pentanomial.h"
#include "stats/trinomial.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace tav::runner {

// The run's results as they come in, and every figure shown about them: the progress line,
// the final table, its JSON, and the early stop of a two-player test. The one place where the
// statistics library is called.
class Standings {
public:
    // `players` in the order of the command line; with two, the first one's view is shown.
    explicit Standings(QStringList players);

    void add(const tav::match::GameRecord& record);
    int gamesCounted() const { return counted; }

    // "W 3 D 1 L 2  Elo +57.9 ± 230.1" for the first player of a match, the leader's for more.
    QString progressText() const;
    QString tableText() const;
    QJsonObject tableJson() const;

    // Whether both games of `pair` are in (two-player runs).
    bool pairComplete(int pair) const;
    // The SPRT on the complete pairs, from the first player's view: whether a bound is
    // crossed, and the text that says where the test stands. `setting` must have passed
    // sprtSettingProblem.
    struct SprtVerdict {
        bool decided = false;
        QString text;
    };
    SprtVerdict sprtVerdict(const QString& setting) const;
    // The verdict once a bound is crossed, empty while the test goes on.
    std::optional<QString> sprtStop(const QString& setting) const;

private:
    struct PlayerTally {
        tav::stats::Trinomial games;
        long long ownScore = 0;
        std::optional<qint64> largestMisreportMs;
    };
    struct PairHalf {
        QString playerA;
        QString result;
    };
    QStringList rankedPlayers() const;
    tav::stats::Pentanomial firstPlayersPairs() const;

    const QStringList players;
    std::map<QString, PlayerTally> tallies;
    std::map<int, std::vector<PairHalf>> pairs; // two-player runs only
    int counted = 0;
};

// What is wrong with an SPRT setting "elo0,elo1,alpha,beta"; empty when it can be tested.
std::optional<QString> sprtSettingProblem(const QString& setting);

} // namespace tav::runner
