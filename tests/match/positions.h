#pragma once

#include "logic/position.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Position files as the player programs write them: a head line, side A's and side B's score
// and time, eight board rows from the top, each line ending in CR LF.
QByteArray positionFile(const QString& head, const QString& sideA, const QString& sideB,
                        const QStringList& rows);

// Boards of a game on the first built-in map.
namespace boards {
QStringList firstMap();
// Side A's checker went from f7 to e5, a knight move.
QStringList afterF7E5();
// Then side B's checker went from c8 to d6.
QStringList afterC8D6();
// Then side A's checker went on from e5 to f3.
QStringList afterE5F3();
// Side A's checker stepped from f7 to f6, which no knight does.
QStringList afterF7F6();
// The second built-in map, and side A's checker stepped from b1 to b2 on it.
QStringList secondMap();
QStringList afterB1B2();
// The third built-in map.
QStringList thirdMap();
} // namespace boards

// The first built-in map with side A's remaining time set to `timeA`.
QByteArray firstMapWithTimeA(const QString& timeA);

// The board of `rows` as the reader stores it.
tav::logic::Board boardOf(const QStringList& rows);
