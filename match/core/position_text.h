#pragma once

#include "logic/position.h"

#include <QByteArray>

namespace tav::match {

// The position file text of `position`: eleven lines ending in CR LF, as the built-in maps.
// Times are written to the millisecond, which is all a turn's clock can tell apart.
QByteArray positionFileText(const tav::logic::Position& position);

} // namespace tav::match
