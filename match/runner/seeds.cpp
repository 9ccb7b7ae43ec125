#include "runner/seeds.h"

#include <QRandomGenerator>

namespace tav::runner {

quint64 mixSeed(quint64 value) {
    value += 0x9e3779b97f4a7c15ull;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ull;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebull;
    return value ^ (value >> 31);
}

quint64 gameSeed(quint64 runSeed, int index) {
    return mixSeed(mixSeed(runSeed) ^ static_cast<quint64>(index));
}

quint64 openingSeed(quint64 runSeed, int map, int opening) {
    // A different stream from the game seeds: the top bit marks openings.
    const quint64 key = (1ull << 63) | (static_cast<quint64>(map) << 32) |
                        static_cast<quint64>(static_cast<quint32>(opening));
    return mixSeed(mixSeed(runSeed) ^ key);
}

quint64 uniformBelow(Generator& generator, quint64 count) {
    static_assert(Generator::min() == 0 && Generator::max() == ~0ull, "a full 64-bit generator");
    // 2^64 mod count: dropping the values below it leaves a whole number of rounds of every
    // result, so none is favoured.
    const quint64 threshold = (0 - count) % count;
    quint64 value;
    do
        value = generator();
    while (value < threshold);
    return value % count;
}

quint64 randomRunSeed() {
    return QRandomGenerator::system()->generate64();
}

} // namespace tav::runner
