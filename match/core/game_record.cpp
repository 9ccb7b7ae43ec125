/*
 * Converts GameRecord and TurnRecord to and from the JSON of format tav-game-1, and reads and
 * writes such JSON files. gameRecordToJson always writes the summary fields and adds the log,
 * turns and positions only when details are asked for. gameRecordFromJson checks the format tag
 * and the kinds of the required fields before reading anything, and treats absent detail arrays as
 * empty. Positions are stored as arrays of lines and come back as CRLF-joined text. The file
 * helpers report failure through an optional error string.
 */
#include "core/game_record.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace tav::match {

namespace {

const char* const formatName = "tav-game-1";

// JSON numbers are doubles, so a qint64 stays exact only up to 2^53 in magnitude. An empty
// optional becomes JSON null.
QJsonValue optionalNumber(const std::optional<qint64>& value) {
    return value ? QJsonValue(static_cast<double>(*value)) : QJsonValue();
}

// Exactly one of "signal" and "exitCode" is written: the signal when there is one, otherwise the
// exit code or null. "killed" appears only when set.
QJsonObject turnToJson(const TurnRecord& turn) {
    QJsonObject json{{"side", QString(QChar(turn.side))},
                     {"step", turn.step},
                     {"move", turn.move},
                     {"outcome", turn.outcome},
                     {"measuredMs", static_cast<double>(turn.measuredMs)},
                     {"reportedMs", optionalNumber(turn.reportedMs)}};
    if (turn.signal)
        json["signal"] = *turn.signal;
    else
        json["exitCode"] = turn.exitCode ? QJsonValue(*turn.exitCode) : QJsonValue();
    if (turn.killed)
        json["killed"] = *turn.killed;
    return json;
}

// Any side other than "B" reads as 'A', and absent numbers read as 0. Each optional is set only
// when its value has the expected JSON kind, so a null reportedMs stays empty.
TurnRecord turnFromJson(const QJsonObject& json) {
    TurnRecord turn;
    turn.side = json["side"].toString() == "B" ? 'B' : 'A';
    turn.step = json["step"].toInt();
    turn.move = json["move"].toString();
    turn.outcome = json["outcome"].toString();
    turn.measuredMs = json["measuredMs"].toInteger();
    if (json["reportedMs"].isDouble())
        turn.reportedMs = json["reportedMs"].toInteger();
    if (json["exitCode"].isDouble())
        turn.exitCode = json["exitCode"].toInt();
    if (json["signal"].isDouble())
        turn.signal = json["signal"].toInt();
    if (json["killed"].isString())
        turn.killed = json["killed"].toString();
    return turn;
}

// Latin-1 keeps one character per byte. "ab\r\ncd\r\n" becomes ["ab", "cd"]; the empty piece after
// the last newline and any blank line are dropped.
QJsonArray positionLines(const QByteArray& text) {
    QJsonArray lines;
    for (const QByteArray& line : text.split('\n')) {
        const QByteArray trimmed = line.endsWith('\r') ? line.chopped(1) : line;
        if (!trimmed.isEmpty())
            lines.append(QString::fromLatin1(trimmed));
    }
    return lines;
}

// Each line gets "\r\n", so CRLF text without blank lines comes back byte for byte. LF-only text
// comes back with CRLF endings.
QByteArray positionText(const QJsonArray& lines) {
    QByteArray text;
    for (const QJsonValue& line : lines)
        text += line.toString().toLatin1() + "\r\n";
    return text;
}

} // namespace

QJsonObject gameRecordToJson(const GameRecord& record, bool details) {
    // The seed goes out as a decimal string, since a double would round it above 2^53.
    QJsonObject json{{"format", formatName},      {"index", record.index},
                     {"pair", record.pair},       {"playerA", record.playerA},
                     {"playerB", record.playerB}, {"gameType", record.gameType},
                     {"start", record.start},     {"seed", QString::number(record.seed)},
                     {"result", record.result},   {"resultText", record.resultText},
                     {"reason", record.reason},   {"scoreA", record.scoreA},
                     {"scoreB", record.scoreB}};
    if (!details)
        return json;
    json["log"] = QJsonArray::fromStringList(record.log);
    QJsonArray turns;
    for (const TurnRecord& turn : record.turns)
        turns.append(turnToJson(turn));
    json["turns"] = turns;
    QJsonArray positions;
    for (const QByteArray& position : record.positions)
        positions.append(positionLines(position));
    json["positions"] = positions;
    return json;
}

std::optional<GameRecord> gameRecordFromJson(const QJsonObject& json, QString* error) {
    const auto fail = [error](const QString& text) -> std::optional<GameRecord> {
        if (error)
            *error = text;
        return std::nullopt;
    };
    if (json["format"].toString() != formatName)
        return fail(QString("not a game record of format %1").arg(formatName));
    // Only these fields are required. A missing "reason" reads as "", and absent "log", "turns" or
    // "positions" read as empty lists, so summary lines from games.jsonl parse too.
    for (const char* field : {"index", "pair", "gameType", "scoreA", "scoreB"})
        if (!json[field].isDouble())
            return fail(QString("the field \"%1\" is missing or not a number").arg(field));
    for (const char* field : {"playerA", "playerB", "start", "seed", "result", "resultText"})
        if (!json[field].isString())
            return fail(QString("the field \"%1\" is missing or not a text").arg(field));
    const QString result = json["result"].toString();
    if (result != "A" && result != "B" && result != "draw")
        return fail(QString("unknown result \"%1\"").arg(result));

    GameRecord record;
    record.index = json["index"].toInt();
    record.pair = json["pair"].toInt();
    record.playerA = json["playerA"].toString();
    record.playerB = json["playerB"].toString();
    record.gameType = json["gameType"].toInt();
    record.start = json["start"].toString();
    record.seed = json["seed"].toString().toULongLong();
    record.result = result;
    record.resultText = json["resultText"].toString();
    record.reason = json["reason"].toString();
    record.scoreA = json["scoreA"].toInt();
    record.scoreB = json["scoreB"].toInt();
    for (const QJsonValue& row : json["log"].toArray())
        record.log.append(row.toString());
    for (const QJsonValue& turn : json["turns"].toArray())
        record.turns.append(turnFromJson(turn.toObject()));
    for (const QJsonValue& position : json["positions"].toArray())
        record.positions.append(positionText(position.toArray()));
    return record;
}

// When any step fails, the QSaveFile is destroyed without a commit. That discards its temporary
// file and leaves any earlier file at the path as it was.
bool writeJsonFileAtomically(const QString& path, const QJsonObject& json, QString* error) {
    // QSaveFile writes beside the target, syncs the data to disk and renames on commit.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) &&
        file.write(QJsonDocument(json).toJson(QJsonDocument::Indented)) >= 0 && file.commit())
        return true;
    if (error)
        *error = QString("cannot write %1: %2").arg(path, file.errorString());
    return false;
}

std::optional<QJsonObject> readJsonFile(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QString("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Both a document that fails to parse and one whose top level is an array end here.
    if (!document.isObject()) {
        if (error)
            *error = QString("%1 is not a JSON object: %2").arg(path, parseError.errorString());
        return std::nullopt;
    }
    return document.object();
}

} // namespace tav::match
