#pragma once

#include "core/game_record.h"
#include "runner/plan.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>

namespace tav::runner {

// The run folder: DIR/run.json, DIR/games.jsonl, and DIR/games/<index>/ per game with its
// working file "matrix.txt", the players' output "A.output.txt" and "B.output.txt", and, once
// the game has ended, "game.json". A folder without game.json is an unfinished game.
QString gameFolder(const QString& dir, int index);

// Every finished game's record under `dir`, by index. Records that cannot be read are left
// out (their games run again), and said in `problems`.
std::map<int, tav::match::GameRecord> loadFinishedGames(const QString& dir,
                                                        QStringList* problems = nullptr);

// The same for the games of `indices` only, without looking at any other folder.
std::map<int, tav::match::GameRecord>
loadFinishedGames(const QString& dir, const QList<int>& indices, QStringList* problems = nullptr);

// Whether a record is the game the plan has at its index: a record of another run does not
// count in this one.
bool belongsToPlan(const tav::match::GameRecord& record, const Plan& plan);

// Makes an empty folder for game `index`, removing what an unfinished earlier try left.
bool prepareGameFolder(const QString& dir, int index, QString* error);

// Writes the game's game.json by rename, so it is there complete or not at all.
bool saveGameRecord(const QString& dir, const tav::match::GameRecord& record, QString* error);

// games.jsonl: one summary line per finished game, in the plan's order. Games finish in any
// order; a line is written once every game before it in `order` has its line.
class GamesLog {
public:
    GamesLog(const QString& path, QList<int> order);
    bool open(QString* error);
    void add(const tav::match::GameRecord& record);
    // At the end of a run: the lines of the games still waiting for an earlier one, in order.
    void close();

private:
    void writeLine(const QByteArray& line);

    QFile file;
    const QList<int> order;
    int next = 0;
    std::map<int, QByteArray> waiting; // lines by game index
};

// The players of the run in `dir`: in the order its run.json (or, in a shard's folder of its
// own, its plan.json) names them, then those found only in `finished`, so that every view of
// the run shows the same player's side of a match.
QStringList runPlayers(const QString& dir, const std::map<int, tav::match::GameRecord>& finished);

} // namespace tav::runner
