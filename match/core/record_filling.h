#pragma once

#include "core/game_record.h"
#include "core/turn_rules.h"
#include "logic/position.h"

#include <QProcess>
#include <QString>

#include <optional>
#include <vector>

namespace tav::match {

// How the fields of a game record are filled from a game as it is played, the same for every
// front end that keeps one.

// The turn outcomes of a game record (see TurnRecord).
inline const char* const movedOutcome = "moved";
inline const char* const turnLimitOutcome = "turn limit";
QString failureOutcome(TurnFailure failure);

// The record's result of a game that ended in `state`: "A", "B", or "draw" for a drawn
// position and for the turn limit, where a side is still to move.
QString resultOfState(int state);

// The time the mover took off its own clock, from its remaining time before and after.
qint64 reportedMsOf(const tav::logic::Position& before, const tav::logic::Position& after,
                    char side);

// The program's exit code, or the signal that ended it.
void recordExit(TurnRecord& turn, int exitCode, QProcess::ExitStatus status);

// Completes `record` with the end of its game: the scores of the last position and every
// position of the history.
void recordGameEnd(GameRecord& record, const std::vector<tav::logic::Position>& history);

// The heading of a turn's output in a players' log, e.g. "step 5, side A, A.exe: 123 ms, exit
// 0", "... signal 11 (Segmentation fault)", "... killed after 1000 ms" for a program still
// running when its budget was used up, "... did not start".
QString turnHeading(const TurnRecord& turn, const QString& programName,
                    std::optional<int> killedAfterMs = std::nullopt);

} // namespace tav::match
