#pragma once

#include <QtGlobal>

#include <random>

namespace tav::runner {

// Every random choice of a run follows from its one seed, the same on every platform: the
// standard fixes std::mt19937_64's output exactly, but not that of its distributions, so the
// reductions to a range are done here.
using Generator = std::mt19937_64;

// A well-mixed 64-bit value of `value` (SplitMix64), to derive independent seeds.
quint64 mixSeed(quint64 value);

// The seed of game `index` of the run seeded `runSeed`.
quint64 gameSeed(quint64 runSeed, int index);

// The seed for opening `opening` of map `map`.
quint64 openingSeed(quint64 runSeed, int map, int opening);

// A uniform value from 0 to `count` - 1; `count` must be positive. Rejection, not a plain
// modulo, so no value is favoured.
quint64 uniformBelow(Generator& generator, quint64 count);

// A fresh seed for a run that was given none.
quint64 randomRunSeed();

} // namespace tav::runner
