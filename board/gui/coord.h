#pragma once

#include <tuple>

namespace tav {

// A board square: x is the column 0..7 from the left ("a".."h"), y the row 0..7 from the
// top ("8".."1"). Ordered by x, then by y, which is the board's scan order.
struct Coord {
    int x = 0;
    int y = 0;

    friend bool operator<(const Coord& a, const Coord& b) {
        return std::tie(a.x, a.y) < std::tie(b.x, b.y);
    }
    friend bool operator==(const Coord& a, const Coord& b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(const Coord& a, const Coord& b) { return !(a == b); }
};

} // namespace tav
