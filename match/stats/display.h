#pragma once

#include "stats/elo.h"
#include "stats/pentanomial.h"
#include "stats/sprt.h"

#include <optional>
#include <string>

// Screen texts for the statistics. They never show NaN or infinity: where a figure has no
// finite value, a word stands in its place:
//   "no games"         nothing has been played yet
//   "all wins"         every game (or pair) won: the Elo has no upper end
//   "all losses"       every game (or pair) lost: the Elo has no lower end
//   "no bound"         the margin, when the results have no spread (all draws, say) or the
//                      95 % interval reaches a score of 0 or 1
//   "all pairs equal"  the normalized Elo, when every pair scored the same, as it divides by
//                      the spread
//   "undefined"        a structure filled by hand with NaN, infinity or an unexplained gap
namespace tav::stats {

// "+147.2 ± 66.0", "0.0 ± 53.2", "+190.8 (no bound)", "all wins", "all losses", "no games".
std::string eloText(const EloEstimate& estimate);

// "+36.4 ± 48.2", "all pairs equal", or the Extreme's word.
std::string normalizedEloText(const NormalizedElo& estimate);

// A fraction from 0 to 1 as a percentage with one decimal, "50.0 %"; "no games" when empty.
// For the likelihood of superiority and the score.
std::string percentText(std::optional<double> fraction);

// "continue: LLR 0.278 within -2.944 .. 2.944", "accept H1: LLR 3.061 above upper bound
// 2.944", "accept H0: LLR -3.194 below lower bound -2.944".
std::string sprtText(const SprtStatus& status);

// The shortest text that reads back to the same number; "null" when empty or not finite.
// For JSON output.
std::string jsonNumber(std::optional<double> value);

} // namespace tav::stats
