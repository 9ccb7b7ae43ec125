/*
 * Tallies finished games per player and, in two-player runs, groups them by colour-swapped pair.
 * It then renders those tallies as a progress line, a text table, a JSON object and an SPRT
 * verdict. add is the only method that writes; every other method reads the tallies and pairs that
 * add built and calls the stats library for points, Elo, percentages and the test. Players are
 * ranked by points, with ties kept in command-line order, and the pair figures are taken from
 * players[0]'s side.
 */
#include "runner/standings.h"

#include "stats/stats.h"

#include <QJsonArray>

#include <algorithm>

namespace tav::runner {

namespace {

using tav::stats::Outcome;

// A player who is A wins on "A". A player who is not A wins on any other result that is not a
// draw.
Outcome outcomeFor(const QString& player, const QString& playerA, const QString& result) {
    if (result == "draw")
        return Outcome::Draw;
    return (result == "A") == (player == playerA) ? Outcome::Win : Outcome::Loss;
}

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

// An empty optional becomes JSON null, so a figure with no finite value is never written as a
// number.
QJsonValue number(std::optional<double> value) {
    return value ? QJsonValue(*value) : QJsonValue();
}

// Positive values get a "+": 120 gives "+120 ms", -40 gives "-40 ms" and 0 gives "0 ms". The
// result is "-" when no turn of that player reported a time.
QString misreportText(const std::optional<qint64>& milliseconds) {
    if (!milliseconds)
        return "-";
    return (*milliseconds > 0 ? "+" : "") + QString::number(*milliseconds) + " ms";
}

} // namespace

// Creates a zero tally for each named player, so players with no games still appear in the
// ranking, and the at() lookups of the other methods find them.
Standings::Standings(QStringList players) : players(std::move(players)) {
    for (const QString& player : this->players)
        tallies[player];
}

// Each record counts once for each of its two players. The misreport is the measured time minus
// the reported time over that side's turns that report one, and the tally keeps the largest:
// measured 510 and reported 500 give +10. A player not given to the constructor gets a tally
// through operator[], but rankedPlayers lists only the constructor's players.
void Standings::add(const tav::match::GameRecord& record) {
    ++counted;
    for (const QString& player : {record.playerA, record.playerB}) {
        PlayerTally& tally = tallies[player];
        const bool isA = player == record.playerA;
        tally.games.add(outcomeFor(player, record.playerA, record.result));
        tally.ownScore += isA ? record.scoreA : record.scoreB;
        for (const tav::match::TurnRecord& turn : record.turns) {
            if (turn.side != (isA ? 'A' : 'B') || !turn.reportedMs)
                continue;
            const qint64 misreport = turn.measuredMs - *turn.reportedMs;
            if (!tally.largestMisreportMs || misreport > *tally.largestMisreportMs)
                tally.largestMisreportMs = misreport;
        }
    }
    // Only two-player runs record pair halves. A pair with more than two records keeps all of
    // them, but pairComplete and firstPlayersPairs then treat it as incomplete.
    if (players.size() == 2)
        pairs[record.pair].push_back({record.playerA, record.result});
}

bool Standings::pairComplete(int pair) const {
    const auto found = pairs.find(pair);
    return found != pairs.end() && found->second.size() == 2;
}

// Each complete pair adds its two outcomes as seen by players[0], whichever side that player took
// in each half.
tav::stats::Pentanomial Standings::firstPlayersPairs() const {
    tav::stats::Pentanomial pentanomial;
    for (const auto& [pair, halves] : pairs)
        if (halves.size() == 2)
            pentanomial.add(outcomeFor(players[0], halves[0].playerA, halves[0].result),
                            outcomeFor(players[0], halves[1].playerA, halves[1].result));
    return pentanomial;
}

// stable_sort keeps command-line order among players with equal points.
QStringList Standings::rankedPlayers() const {
    QStringList order = players;
    std::stable_sort(order.begin(), order.end(), [this](const QString& a, const QString& b) {
        return tallies.at(a).games.points() > tallies.at(b).games.points();
    });
    return order;
}

QString Standings::progressText() const {
    const QString shown = players.size() == 2 ? players[0] : rankedPlayers().value(0);
    const tav::stats::Trinomial& games = tallies.at(shown).games;
    return QString("%1: W %2 D %3 L %4, Elo %5")
        .arg(shown)
        .arg(games.wins)
        .arg(games.draws)
        .arg(games.losses)
        .arg(text(tav::stats::eloText(tav::stats::estimateElo(games))));
}

// Names are padded to the longest name, with a minimum of six characters so that the "Player"
// heading fits. In arg, a negative field width left-aligns and a positive one right-aligns, and
// the widths match the heading words so that values line up under them.
QString Standings::tableText() const {
    const QStringList order = rankedPlayers();
    int nameWidth = 6;
    for (const QString& player : order)
        nameWidth = std::max(nameWidth, static_cast<int>(player.size()));
    QString table = QString("%1  Games  Wins  Draws  Losses  Points    Score  %2  Own score  "
                            "Largest misreport\n")
                        .arg("Player", -nameWidth)
                        .arg("Elo (95 %)", -22);
    for (const QString& player : order) {
        const PlayerTally& tally = tallies.at(player);
        const tav::stats::Trinomial& games = tally.games;
        table += QString("%1  %2  %3  %4  %5  %6  %7  %8  %9  %10\n")
                     .arg(player, -nameWidth)
                     .arg(games.games(), 5)
                     .arg(games.wins, 4)
                     .arg(games.draws, 5)
                     .arg(games.losses, 6)
                     .arg(QString::number(games.points(), 'f', 1), 6)
                     .arg(text(tav::stats::percentText(tav::stats::score(games))), 7)
                     .arg(text(tav::stats::eloText(tav::stats::estimateElo(games))), -22)
                     .arg(tally.ownScore, 9)
                     .arg(misreportText(tally.largestMisreportMs), 17);
    }
    // The pair section below needs a head-to-head run, where every pair is between players[0] and
    // one opponent.
    if (players.size() != 2)
        return table;

    const QString& first = players[0];
    const tav::stats::Pentanomial pentanomial = firstPlayersPairs();
    const auto& counts = pentanomial.counts;
    table += QString("\nPairs of %1 (LL, LD+DL, LW+DD+WL, DW+WD, WW): %2 %3 %4 %5 %6\n")
                 .arg(first)
                 .arg(counts[0])
                 .arg(counts[1])
                 .arg(counts[2])
                 .arg(counts[3])
                 .arg(counts[4]);
    table += QString("Pair Elo of %1: %2\n")
                 .arg(first, text(tav::stats::eloText(tav::stats::estimateElo(pentanomial))));
    table += QString("Normalized Elo of %1: %2\n")
                 .arg(first,
                      text(tav::stats::normalizedEloText(tav::stats::normalizedElo(pentanomial))));
    // Unlike the pair lines above it, the likelihood of superiority is computed from the first
    // player's single-game counts.
    table += QString("Likelihood of superiority of %1: %2\n")
                 .arg(first, text(tav::stats::percentText(
                                 tav::stats::likelihoodOfSuperiority(tallies.at(first).games))));
    return table;
}

// Gives the same ranking and figures as tableText, but as JSON numbers. Values that are absent
// become null through number(), and the Elo text is included next to the raw elo and margin.
QJsonObject Standings::tableJson() const {
    QJsonArray rows;
    for (const QString& player : rankedPlayers()) {
        const PlayerTally& tally = tallies.at(player);
        const tav::stats::Trinomial& games = tally.games;
        const tav::stats::EloEstimate elo = tav::stats::estimateElo(games);
        rows.append(QJsonObject{
            {"player", player},
            {"games", games.games()},
            {"wins", games.wins},
            {"draws", games.draws},
            {"losses", games.losses},
            {"points", games.points()},
            {"score", number(tav::stats::score(games))},
            {"elo", number(elo.elo)},
            {"eloMargin", number(elo.margin)},
            {"eloText", text(tav::stats::eloText(elo))},
            {"ownScore", static_cast<double>(tally.ownScore)},
            {"largestMisreportMs", tally.largestMisreportMs
                                       ? QJsonValue(static_cast<double>(*tally.largestMisreportMs))
                                       : QJsonValue()},
        });
    }
    // "games" is the number of records added, counted once per record.
    QJsonObject json{{"games", counted}, {"standings", rows}};
    if (players.size() != 2)
        return json;
    const tav::stats::Pentanomial pentanomial = firstPlayersPairs();
    QJsonArray counts;
    for (int count : pentanomial.counts)
        counts.append(count);
    const tav::stats::EloEstimate pairElo = tav::stats::estimateElo(pentanomial);
    const tav::stats::NormalizedElo normalized = tav::stats::normalizedElo(pentanomial);
    json["pairs"] = QJsonObject{
        {"player", players[0]},
        {"counts", counts},
        {"elo", number(pairElo.elo)},
        {"eloMargin", number(pairElo.margin)},
        {"normalizedElo", number(normalized.value)},
        {"normalizedEloMargin", number(normalized.margin)},
        {"likelihoodOfSuperiority",
         number(tav::stats::likelihoodOfSuperiority(tallies.at(players[0]).games))},
    };
    return json;
}

// setting is parsed again here, and option.setting is dereferenced without a check, which is why
// the header requires that it first pass sprtSettingProblem. The test uses the normalized model on
// complete pairs only. decided is true when either hypothesis is accepted.
Standings::SprtVerdict Standings::sprtVerdict(const QString& setting) const {
    const tav::stats::SprtOption option = tav::stats::parseSprtOption(setting.toStdString());
    const tav::stats::SprtStatus status = tav::stats::evaluateSprt(
        firstPlayersPairs(), *option.setting, tav::stats::SprtModel::Normalized);
    return {status.decision != tav::stats::SprtDecision::Continue,
            QString("SPRT for %1 (normalized Elo %2): %3")
                .arg(players[0], setting, text(tav::stats::sprtText(status)))};
}

// Turns the verdict into an early-stop message only when a bound has been crossed.
std::optional<QString> Standings::sprtStop(const QString& setting) const {
    const SprtVerdict verdict = sprtVerdict(setting);
    return verdict.decided ? std::optional<QString>(verdict.text) : std::nullopt;
}

// Empty when parseSprtOption yields a setting; otherwise it returns that function's error text as
// a QString.
std::optional<QString> sprtSettingProblem(const QString& setting) {
    const tav::stats::SprtOption option = tav::stats::parseSprtOption(setting.toStdString());
    if (option.setting)
        return std::nullopt;
    return text(option.error);
}

} // namespace tav::runner
