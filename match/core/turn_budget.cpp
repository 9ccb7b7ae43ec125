/*
 * Turns remaining seconds into an int millisecond budget.
 */
#include "core/turn_budget.h"

#include <cmath>
#include <limits>

namespace tav::match {

int turnBudgetMs(double seconds) {
    const double milliseconds = std::trunc(seconds * 1000.0);
    // Written negated so NaN, which fails every comparison, also yields zero.
    if (!(milliseconds > 0))
        return 0;
    if (milliseconds >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(milliseconds);
}

} // namespace tav::match
