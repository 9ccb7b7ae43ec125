#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tav::match {

// The record of one finished game, kept as "game.json" in the game's folder (and, without the
// turns and positions, as one line of the run's "games.jsonl"). Any front end that keeps games
// writes this format. Its JSON, field by field:
//
//   "format"      "tav-game-1"
//   "index"       the game's number in its run's plan, from 0
//   "pair"        the number of its colour-swapped pair: games 2k and 2k+1 start from the
//                 same position with the players' sides swapped
//   "playerA", "playerB"   the names of the players on side A (red, moves at odd steps) and B
//   "gameType"    1, 2 or 3
//   "start"       where the start position came from: "map 1" (built-in), a map file's path,
//                 either followed by " opening N" when made by random opening moves
//   "seed"        the game's seed as a decimal string (64 bits do not fit a JSON number)
//   "result"      "A", "B" or "draw"
//   "resultText"  the result exactly as the board shows it under the board
//   "reason"      a walkover's reason exactly as the board words it ("A was too slow",
//                 "Corrupted turn", ...); "" when the game was not won by walkover
//   "scoreA", "scoreB"     the game's own scores in its last position (3 and 0 after a walkover)
//   "log"         the move log rows exactly as the board writes them
//   "turns"       per turn: "side" ("A"/"B"), "step" (of the position the turn started from),
//                 "move" (the referee's move text, "" when none), "outcome" ("moved", "too
//                 slow", "unreadable", "refused", "turn limit"), "measuredMs" (wall time from
//                 start to exit on a monotonic clock), "reportedMs" (the time the program took
//                 off its own clock, null when its file was unreadable), and "exitCode" or
//                 "signal" (null when the program never started or was killed for its time);
//                 in a sandboxed run, "killed" names the limit that ended the program ("CPU
//                 time limit", "file size limit", "memory limit"), absent when none did
//   "positions"   every position of the game's history, each as the lines of its position file
struct TurnRecord {
    char side = 'A';
    int step = 0;
    QString move;
    QString outcome;
    qint64 measuredMs = 0;
    std::optional<qint64> reportedMs;
    std::optional<int> exitCode;
    std::optional<int> signal;
    std::optional<QString> killed; // the sandbox's limit that ended the program
};

struct GameRecord {
    int index = 0;
    int pair = 0;
    QString playerA;
    QString playerB;
    int gameType = 1;
    QString start;
    quint64 seed = 0;
    QString result;
    QString resultText;
    QString reason;
    int scoreA = 0;
    int scoreB = 0;
    QStringList log;
    QList<TurnRecord> turns;
    QList<QByteArray> positions; // position file texts
};

// With `details` false, the turns and positions are left out: the summary line of games.jsonl.
QJsonObject gameRecordToJson(const GameRecord& record, bool details = true);
// Empty, with `error` set, when a field is missing or of the wrong kind.
std::optional<GameRecord> gameRecordFromJson(const QJsonObject& json, QString* error = nullptr);

// Writes `json` to `path` so that the file is either absent or complete: a temporary file in
// the same folder, synced to disk, then renamed over the path.
bool writeJsonFileAtomically(const QString& path, const QJsonObject& json,
                             QString* error = nullptr);
std::optional<QJsonObject> readJsonFile(const QString& path, QString* error = nullptr);

} // namespace tav::match
