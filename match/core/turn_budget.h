#pragma once

namespace tav::match {

// The milliseconds a player may think, from its remaining seconds: truncated toward zero,
// no time at all for zero or less, and clamped to the longest wait an int can express.
int turnBudgetMs(double seconds);

} // namespace tav::match
