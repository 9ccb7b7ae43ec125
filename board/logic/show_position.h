#pragma once

#include "gui/itavgui.h"
#include "logic/position.h"

namespace tav::logic {

// Hands the position to `gui` as one picture: stars, blocks, empties, numbers, checkers,
// each kind in scan order (column by column, top to bottom), inside one update bracket.
void showPosition(const Position& position, gui::ITAVGui& gui);

} // namespace tav::logic
