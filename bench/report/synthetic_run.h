#pragma once

#include <QString>

// Writes a run folder of `games` finished games as the runner writes them (game.json and the
// players' output files), without playing: from the first built-in map, each game a random
// walk of knight moves of 10 to 60 plies, some ended by walkover, two of the four players
// printing a line a turn. The same `seed` gives the same folder.
void writeSyntheticRun(const QString& dir, int games, quint32 seed);
