#pragma once

#include "core/game_record.h"
#include "logic/position.h"
#include "runner/match_options.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace tav::runner {

// A start position with where it came from ("map 1", a map file's path, "... opening N").
struct StartPosition {
    QString name;
    tav::logic::Position position;
};

// One game of the plan: which players on which side, from where, with which seed.
struct PlannedGame {
    int index = 0;
    int pair = 0; // games 2k and 2k+1: the same start, sides swapped
    QString playerA;
    QString playerB;
    int start = 0; // into Plan::starts
    quint64 seed = 0;
};

// The whole run laid out before any game starts: a pure function of the options and the seed,
// so that any part of it can be run anywhere and merged later.
struct Plan {
    MatchOptions options;
    quint64 seed = 0;
    QList<StartPosition> starts;
    QList<PlannedGame> games;

    const PlayerEntry& player(const QString& name) const;
};

// Thrown for options or files that no run can be made of; the message says what and where.
struct PlanError {
    QString message;
};

// Reads the maps, makes the openings and lays out the games. Checks the players' programs, the
// maps (read as the board reads them, with a side to move) and every start position.
Plan makePlan(const MatchOptions& options, quint64 seed);

// A start position's file text read as the board reads it, with a side to move; `what` names
// it in the message of the PlanError thrown otherwise.
tav::logic::Position positionFromText(const QByteArray& text, int gameType, const QString& what);

// The plan as run.json keeps it: everything that decides the games, nothing about where or
// how fast they run.
QJsonObject planToJson(const Plan& plan);

// The record of `game` before it is played: who plays which side, from where, with which seed.
tav::match::GameRecord plannedRecord(const Plan& plan, const PlannedGame& game);

} // namespace tav::runner
