// Feeds arbitrary bytes to the player as its position file. Reading must refuse them or accept
// them without fault; an accepted position must be played, or refused for want of a move, and
// the file written must read back. Clocks are cut to a few milliseconds so that every input
// stays quick while still reaching deep into the search.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "main.cpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    if (!ReadPosition(in).empty())
        return 0;
    ATime = std::min(ATime, 0.05);
    BTime = std::min(BTime, 0.05);
    ResetClock();
    try {
        Go();
    } catch (const char* failure) {
        if (std::strcmp(failure, "Zero moves found!") != 0)
            std::abort();
        return 0;
    }
    std::ostringstream out;
    WritePosition(out);
    // A step or score pushed past the readable range by this move is the one thing the
    // player may refuse to read back.
    const bool inRange = std::abs(Ply) <= HeaderNumberLimit &&
                         std::abs(AScore) <= HeaderNumberLimit &&
                         std::abs(BScore) <= HeaderNumberLimit;
    std::istringstream back(out.str());
    if (!ReadPosition(back).empty() && inRange)
        std::abort();
    return 0;
}
