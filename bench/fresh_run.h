// The player remembers move orders and line costs while it searches; a run of the program
// starts with nothing remembered, so the tools forget them to measure what a run sees.
// Include after the player's source.
#pragma once

#include <cstring>

inline void forgetRememberedResults() {
    std::memset(static_cast<void*>(RememberedOrders), 0, sizeof RememberedOrders);
    std::memset(static_cast<void*>(LineCostCache), 0, sizeof LineCostCache);
}
