/*
 * Builds the JSON one game's replay needs from its record. Each stored position text is parsed
 * loosely into scores, times and 64 shown symbols, and each position after a readable one is
 * written as only its changed squares. Each turn becomes an array of side, step, outcome, timings
 * and exit, and each turn's output is cut from its side's output file within per-turn and per-game
 * limits. positionsJson keeps the previous readable board between iterations, so an unreadable
 * position makes the next one go out in full.
 */
#include "report/replay_data.h"

#include "core/output_capture.h"
#include "logic/token_reader.h"

#include <QFile>
#include <QJsonArray>

#include <optional>

namespace tav::report {

const char squareLetters[65] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

namespace {

// What the replay shows of a position: the score bar and the board.
struct PagePosition {
    int scoreA = 0;
    double timeA = 0;
    int scoreB = 0;
    double timeB = 0;
    QByteArray squares; // 64 symbols, row by row from a8
};

// Anything but printable ASCII shows as "?", which the page draws as no cell.
char shownSymbol(char symbol) {
    // Space, control characters and DEL all fail the range test.
    return symbol > ' ' && symbol < 127 ? symbol : '?';
}

// Read the way the board reads a position file, without its checks: the page shows whatever
// the record holds, and a record that was edited by hand need not follow the rules. The first
// line is read past, not shown: the log row says whose move it was.
std::optional<PagePosition> readPagePosition(const QByteArray& text) {
    tav::logic::TokenReader reader(text);
    PagePosition position;
    // Team, step and state must parse, but only their presence is checked; their values are
    // dropped.
    const std::optional<char> team = reader.nextSymbol();
    const std::optional<int> step = reader.nextInt();
    const std::optional<char> state = reader.nextSymbol();
    const std::optional<int> scoreA = reader.nextInt();
    const std::optional<double> timeA = reader.nextDouble();
    const std::optional<int> scoreB = reader.nextInt();
    const std::optional<double> timeB = reader.nextDouble();
    if (!team || !step || !state || !scoreA || !timeA || !scoreB || !timeB)
        return std::nullopt;
    // Fewer than 64 symbols after the header makes the whole position unreadable.
    for (int square = 0; square < 64; ++square) {
        const std::optional<char> symbol = reader.nextSymbol();
        if (!symbol)
            return std::nullopt;
        position.squares += shownSymbol(*symbol);
    }
    position.scoreA = *scoreA;
    position.timeA = *timeA;
    position.scoreB = *scoreB;
    position.timeB = *timeB;
    return position;
}

QByteArray changedSquares(const QByteArray& before, const QByteArray& after) {
    // A full board is 64 characters, while "+" plus pairs is always odd; one changed square at
    // index 2 gives "+", squareLetters[2] and its new symbol, three characters.
    QByteArray changes = "+";
    for (int square = 0; square < 64; ++square)
        if (before[square] != after[square])
            changes += QByteArray(1, squareLetters[square]) + after[square];
    return changes;
}

QJsonArray positionsJson(const QList<QByteArray>& texts) {
    QJsonArray positions;
    std::optional<QByteArray> previous;
    for (const QByteArray& text : texts) {
        const std::optional<PagePosition> position = readPagePosition(text);
        if (!position) {
            positions.append(QJsonValue());
            // The next readable position then has no base to compare with and is written in full.
            previous.reset();
            continue;
        }
        const QByteArray squares =
            previous ? changedSquares(*previous, position->squares) : position->squares;
        // The base is always the full previous board, never the diff text.
        previous = position->squares;
        positions.append(QJsonArray{position->scoreA, position->timeA, position->scoreB,
                                    position->timeB, QString::fromLatin1(squares)});
    }
    return positions;
}

QJsonValue exitJson(const tav::match::TurnRecord& turn) {
    // A signal takes precedence over an exit code; having neither gives null.
    if (turn.signal)
        return QString("signal %1").arg(*turn.signal);
    return turn.exitCode ? QJsonValue(*turn.exitCode) : QJsonValue();
}

QJsonArray turnsJson(const QList<tav::match::TurnRecord>& turns) {
    QJsonArray json;
    for (const tav::match::TurnRecord& turn : turns)
        json.append(QJsonArray{QString(QChar(turn.side)), turn.step, turn.outcome,
                               static_cast<double>(turn.measuredMs),
                               turn.reportedMs ? QJsonValue(static_cast<double>(*turn.reportedMs))
                                               : QJsonValue(),
                               exitJson(turn)});
    return json;
}

QByteArray fileText(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty text.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each turn's output from its side's file, in turn order, within the page's limits.
QJsonArray outputsJson(const QList<tav::match::TurnRecord>& turns, const QString& folder) {
    // Indexed by turn; a slot no side output fills stays empty and goes out as null.
    QList<QByteArray> outputs(turns.size());
    for (const char side : {'A', 'B'}) {
        QList<int> steps;
        QList<qsizetype> turnIndexes;
        for (qsizetype index = 0; index < turns.size(); ++index)
            if (turns[index].side == side) {
                steps.append(turns[index].step);
                turnIndexes.append(index);
            }
        const QList<QByteArray> sideOutputs = tav::match::outputOfTurns(
            fileText(QString("%1/%2.output.txt").arg(folder, QString(QChar(side)))), steps);
        // Each piece of a side's output is put back at its turn's place in the whole game.
        for (qsizetype turn = 0; turn < sideOutputs.size(); ++turn)
            outputs[turnIndexes[turn]] = sideOutputs[turn];
    }
    QJsonArray json;
    qsizetype room = outputShownPerGame;
    for (const QByteArray& output : outputs) {
        if (output.isEmpty()) {
            json.append(QJsonValue());
            continue;
        }
        // Each turn shows at most outputShownPerTurn bytes and all turns together at most
        // outputShownPerGame; with 1000 bytes of room left, a 5000-byte output shows 1000, and
        // once room is 0 later outputs show nothing but still give their full size.
        const QByteArray shown = output.left(std::min(outputShownPerTurn, room));
        room -= shown.size();
        json.append(QJsonArray{QString::fromUtf8(shown), static_cast<double>(shown.size()),
                               static_cast<double>(output.size())});
    }
    return json;
}

} // namespace

QJsonObject replayJson(const tav::match::GameRecord& record, const QString& gameFolder) {
    // The folder goes along so the page can name where the whole output is kept.
    return QJsonObject{{"log", QJsonArray::fromStringList(record.log)},
                       {"positions", positionsJson(record.positions)},
                       {"turns", turnsJson(record.turns)},
                       {"outputs", outputsJson(record.turns, gameFolder)},
                       {"folder", gameFolder}};
}

} // namespace tav::report
