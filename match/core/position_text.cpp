/*
 * Builds the text of a position file. The first line holds the mover, the step and a state letter.
 * Next comes one line per side with its score and remaining time, then eight board rows, one for
 * each y, each listing x from 0 to 7.
 */
#include "core/position_text.h"

#include "core/turn_rules.h"

namespace tav::match {

namespace {

char stateSymbol(int state) {
    switch (state) {
    case tav::logic::Draw:
        return 'D';
    case tav::logic::AWins:
        return 'A';
    case tav::logic::BWins:
        return 'B';
    default:
        return 'U';
    }
}

QByteArray sideLine(int score, double seconds) {
    // Example: score 12 with 3.5 seconds gives "12 3.500" and CR LF.
    return QByteArray::number(score) + ' ' + QByteArray::number(seconds, 'f', 3) + "\r\n";
}

} // namespace

QByteArray positionFileText(const tav::logic::Position& position) {
    QByteArray text;
    text += moverOf(position);
    text += ' ' + QByteArray::number(position.step) + ' ' + stateSymbol(position.state) + "\r\n";
    text += sideLine(position.scoreA, position.timeA);
    text += sideLine(position.scoreB, position.timeB);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            text += tav::logic::cellAt(position.board, x, y);
        text += "\r\n";
    }
    return text;
}

} // namespace tav::match
