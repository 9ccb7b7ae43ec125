#pragma once

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// One game of a player program against itself, each turn run as the board runs it (no
// arguments, in the folder of the position file, killed when its clock runs out) and judged by
// the board's own reader and referee. Every question of theirs is refused and recorded.
struct GameRecord {
    QStringList moves;          // the referee's move texts, in order
    QList<QByteArray> files;    // the position file as each turn left it
    QStringList questions;      // what the reader and the referee asked
    QString walkover;           // why the game was lost by walkover; empty when it was not
    bool turnLimit = false;     // the reader stopped the game at the turn limit
    int finalState = -1;        // the PositionState that ended the game
    QByteArray lastErrorOutput; // what the program printed on its error output last
};

GameRecord playGame(const QString& program, int gameType, const QByteArray& startFile,
                    const QProcessEnvironment& environment);
