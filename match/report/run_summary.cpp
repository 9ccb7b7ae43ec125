/*
 * Builds the page's summary JSON for a run. Standings come from feeding every game to Standings,
 * and the crosstable follows their ranking. Each game becomes a compact array row whose repeated
 * texts (reasons, starts, result texts) are stored once in TextTables and referred to by index.
 * withTexts adds display strings made by the same stats functions as the command's table.
 */
#include "report/run_summary.h"

#include "report/crosstable.h"
#include "report/replay_data.h"
#include "runner/records.h"
#include "runner/standings.h"
#include "stats/display.h"

#include <QHash>
#include <QJsonArray>

#include <optional>

namespace tav::report {

namespace {

// A list of distinct texts that rows refer to by index.
class TextTable {
public:
    // A text seen before returns its existing index, otherwise it is appended; indexes follow
    // first appearance, so "a", "b", "a" give 0, 1, 0.
    int indexOf(const QString& text) {
        const auto found = indexes.constFind(text);
        if (found != indexes.constEnd())
            return *found;
        texts.append(text);
        // The hash and the list grow together, so the new text's index is the last slot.
        return indexes[text] = static_cast<int>(texts.size() - 1);
    }
    QJsonArray json() const { return QJsonArray::fromStringList(texts); }

private:
    QHash<QString, int> indexes;
    QStringList texts;
};

std::optional<double> numberOf(const QJsonValue& value) {
    // Null or any non-number gives nullopt.
    return value.isDouble() ? std::optional<double>(value.toDouble()) : std::nullopt;
}

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

// "+12.3 ± 45.6" for a figure the JSON holds; the JSON does not say why one is missing.
QString figureText(const QJsonValue& value, const QJsonValue& margin) {
    // Missing or non-numeric figures get this fixed text rather than going to eloText.
    if (!value.isDouble())
        return "no finite value";
    // A missing margin is passed on as nullopt.
    return text(tav::stats::eloText({value.toDouble(), numberOf(margin)}));
}

// The texts the command's table shows, made by the same functions from the same JSON.
QJsonObject withTexts(QJsonObject table) {
    QJsonArray rows;
    for (const QJsonValue& value : table["standings"].toArray()) {
        QJsonObject row = value.toObject();
        row["scoreText"] = text(tav::stats::percentText(numberOf(row["score"])));
        // Points print with one decimal, as 7.5 or 7.0.
        row["pointsText"] = QString::number(row["points"].toDouble(), 'f', 1);
        rows.append(row);
    }
    table["standings"] = rows;
    // Only tables that carry "pairs" get the Elo and likelihood texts.
    if (table.contains("pairs")) {
        QJsonObject pairs = table["pairs"].toObject();
        pairs["eloText"] = figureText(pairs["elo"], pairs["eloMargin"]);
        pairs["normalizedEloText"] =
            figureText(pairs["normalizedElo"], pairs["normalizedEloMargin"]);
        pairs["losText"] =
            text(tav::stats::percentText(numberOf(pairs["likelihoodOfSuperiority"])));
        table["pairs"] = pairs;
    }
    return table;
}

int resultCode(const QString& result) {
    // Anything but "A" or "B" maps to 2, the draw code, as the crosstable also treats it.
    return result == "A" ? 0 : result == "B" ? 1 : 2;
}

} // namespace

QJsonObject runSummaryJson(const QString& dir, const std::map<int, tav::match::GameRecord>& games,
                           const QStringList& problems) {
    const QStringList players = tav::runner::runPlayers(dir, games);
    tav::runner::Standings standings(players);
    for (const auto& [index, record] : games)
        standings.add(record);
    const QJsonObject table = standings.tableJson();

    QStringList ranked;
    // `ranked` follows the standings order, so crosstable rows run from first to last place.
    for (const QJsonValue& row : table["standings"].toArray())
        ranked.append(row.toObject()["player"].toString());

    TextTable reasons;
    TextTable starts;
    TextTable resultTexts;
    QJsonArray rows;
    for (const auto& [index, record] : games)
        rows.append(QJsonArray{
            record.index, record.pair, static_cast<int>(players.indexOf(record.playerA)),
            static_cast<int>(players.indexOf(record.playerB)), resultCode(record.result),
            reasons.indexOf(record.reason), record.scoreA, record.scoreB, record.gameType,
            starts.indexOf(record.start), static_cast<int>(record.positions.size()),
            resultTexts.indexOf(record.resultText)});

    // The output limit and squareLetters go along so the page works with the same values the
    // writer used.
    return QJsonObject{{"format", "tav-report-1"},
                       {"dir", dir},
                       {"players", QJsonArray::fromStringList(players)},
                       {"standings", withTexts(table)},
                       {"crosstable", crosstableJson(ranked, games)},
                       {"reasons", reasons.json()},
                       {"starts", starts.json()},
                       {"resultTexts", resultTexts.json()},
                       {"games", rows},
                       {"problems", QJsonArray::fromStringList(problems)},
                       {"outputShownPerGame", static_cast<double>(outputShownPerGame)},
                       {"squareLetters", squareLetters}};
}

} // namespace tav::report
