#pragma once

#include "core/game_record.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace tav::report {

// How much of the players' output the page carries: the rest stays in the game's folder, which
// the page names. A program that floods its output must not make the page unusable.
constexpr qsizetype outputShownPerTurn = 4 * 1024;
constexpr qsizetype outputShownPerGame = 32 * 1024;

// What the replay of one game needs, unpacked by the page only when that game is opened:
//   "log"        the move log rows, one per position
//   "positions"  per position [scoreA, timeA, scoreB, timeB, squares], or null when its text
//                cannot be read. The squares are the
//                board's 64 symbols row by row from a8 to h1 for the first position (and after
//                an unreadable one); for the others, to keep 10,000 games small, an odd-length
//                text "+" followed by (square, symbol) pairs for the squares that changed, the
//                square written as one letter of `squareLetters`
//   "turns"      per turn [side, step, outcome, measuredMs, reportedMs or null, exit code, or
//                "signal N", or null]
//   "outputs"    per turn [the start of its output, the bytes of it shown, its size in bytes],
//                or null when it printed nothing
//   "folder"     the game's folder, where the whole output is kept
QJsonObject replayJson(const tav::match::GameRecord& record, const QString& gameFolder);

// The letters that stand for squares 0 (a8) to 63 (h1) in a changed-squares text.
extern const char squareLetters[65];

} // namespace tav::report
