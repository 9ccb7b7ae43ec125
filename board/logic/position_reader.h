#pragma once

#include "logic/position.h"

#include <QString>

namespace tav::logic {

// Reads a position file and checks it against the game type. Throws Error with the first
// failing check's message; may ask the user about a turn limit or a negative time first.
Position readPosition(const QString& path, int gameType);

} // namespace tav::logic
