#pragma once

#include "logic/position.h"

#include <QString>

namespace tav::logic {

// Judges whether `next` follows from `previous` by one legal turn of previous.gameType and
// returns the move text ("f7e5"). Failed checks ask the user first; a refusal throws Error.
// `next` is corrected only on the refusals of the time and step checks.
QString checkMove(const Position& previous, Position& next);

} // namespace tav::logic
