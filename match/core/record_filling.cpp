/*
 * Fills game record fields from a game as it is played: outcome words, the result, the clock time
 * a mover reported, the exit code or signal, the final scores with every position's text, and the
 * heading of a turn in the players' log. The functions share no state.
 */
#include "core/record_filling.h"

#include "core/position_text.h"

#include <cmath>
#include <cstring>

namespace tav::match {

using tav::logic::Position;

QString failureOutcome(TurnFailure failure) {
    switch (failure) {
    case TurnFailure::TooSlow:
        return "too slow";
    case TurnFailure::Unreadable:
        return "unreadable";
    case TurnFailure::Refused:
        return "refused";
    }
    // Reached only by a value outside the enum's three cases; it gives an empty outcome.
    return QString();
}

QString resultOfState(int state) {
    if (state == tav::logic::AWins)
        return "A";
    if (state == tav::logic::BWins)
        return "B";
    return "draw";
}

qint64 reportedMsOf(const Position& before, const Position& after, char side) {
    const double secondsBefore = side == 'A' ? before.timeA : before.timeB;
    const double secondsAfter = side == 'A' ? after.timeA : after.timeB;
    // Rounded to the nearest millisecond. Example: 5.000 s before and 4.877 s after give 123 ms.
    return std::llround((secondsBefore - secondsAfter) * 1000.0);
}

void recordExit(TurnRecord& turn, int exitCode, QProcess::ExitStatus status) {
    if (status == QProcess::CrashExit)
        turn.signal = exitCode; // the signal's number on this platform
    else
        turn.exitCode = exitCode;
}

void recordGameEnd(GameRecord& record, const std::vector<Position>& history) {
    record.scoreA = history.back().scoreA;
    record.scoreB = history.back().scoreB;
    // Cleared first, so a second call replaces the positions instead of adding to them.
    record.positions.clear();
    for (const Position& position : history)
        record.positions.append(positionFileText(position));
}

QString turnHeading(const TurnRecord& turn, const QString& programName,
                    std::optional<int> killedAfterMs) {
    QString end;
    // The first case that applies wins: an exit code, then a signal, then a kill time, and
    // otherwise the program never started.
    if (turn.exitCode)
        end = QString("exit %1").arg(*turn.exitCode);
    else if (turn.signal)
        end = QString("signal %1 (%2)").arg(*turn.signal).arg(::strsignal(*turn.signal));
    else if (killedAfterMs)
        end = QString("killed after %1 ms").arg(*killedAfterMs);
    else
        end = "did not start";
    return QString("step %1, side %2, %3: %4 ms, %5")
        .arg(turn.step)
        .arg(QChar(turn.side))
        .arg(programName)
        .arg(turn.measuredMs)
        .arg(end);
}

} // namespace tav::match
