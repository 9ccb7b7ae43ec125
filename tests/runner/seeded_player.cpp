// A test player for game type 3 that plays at once and the same way every time for the same
// TAV_SEED: it moves a checker of its own to an empty cell, both drawn from the seed and the
// step, and now and then declares its own win, so that runs end with every kind of result.
// With TAV_NEVER_WIN set it never declares a win, so games run to the turn limit, as long as
// real games: the benches measure turns, not game endings. Plain C++: the runner's tests and
// benches want a player that costs nothing but its start.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::uint64_t mix(std::uint64_t value) {
    value += 0x9e3779b97f4a7c15ull;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ull;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebull;
    return value ^ (value >> 31);
}

} // namespace

int main() {
    std::ifstream in("matrix.txt");
    char team = 0;
    char state = 0;
    int step = 0;
    std::string scoreA, timeA, scoreB, timeB;
    std::vector<std::string> rows(8);
    in >> team >> step >> state >> scoreA >> timeA >> scoreB >> timeB;
    for (std::string& row : rows)
        in >> row;
    if (!in)
        return 1;

    const char* seedText = std::getenv("TAV_SEED");
    std::uint64_t random = mix(std::strtoull(seedText ? seedText : "0", nullptr, 10) ^
                               static_cast<std::uint64_t>(step));
    std::vector<int> own, empty;
    for (int cell = 0; cell < 64; ++cell) {
        const char symbol = rows[cell / 8][cell % 8];
        if (symbol == team)
            own.push_back(cell);
        else if (symbol == '-')
            empty.push_back(cell);
    }
    if (!own.empty() && !empty.empty()) {
        const int from = own[random % own.size()];
        random = mix(random);
        const int to = empty[random % empty.size()];
        rows[to / 8][to % 8] = team;
        rows[from / 8][from % 8] = '-';
    }
    random = mix(random);
    const bool declaresWin = !std::getenv("TAV_NEVER_WIN") && step >= 6 && random % 9 == 0;

    std::ostringstream out;
    out << (team == 'A' ? 'B' : 'A') << ' ' << step + 1 << ' ' << (declaresWin ? team : 'U')
        << "\r\n"
        << scoreA << ' ' << timeA << "\r\n"
        << scoreB << ' ' << timeB << "\r\n";
    for (const std::string& row : rows)
        out << row << "\r\n";
    std::ofstream("matrix.txt", std::ios::binary | std::ios::trunc) << out.str();
    return 0;
}
