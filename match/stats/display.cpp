/*
 * Turns the statistics' estimates and SPRT status into screen text, and optional doubles into JSON
 * number text. fixed does all the decimal formatting, and extremeWord supplies the word for an
 * Extreme that has no number; the Elo, percentage and SPRT texts are built on these two.
 */
#include "stats/display.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace tav::stats {
namespace {

// Fixed decimals; a value that rounds to zero is shown without sign, so no "-0.0".
std::string fixed(double value, int decimals, bool withPlus) {
    if (!std::isfinite(value)) {
        return "undefined";
    }
    char text[64];
    // withPlus selects %+ so that positive values carry a sign; decimals is passed as the *
    // precision.
    std::snprintf(text, sizeof text, withPlus ? "%+.*f" : "%.*f", decimals, value);
    std::string result = text;
    // When only signs, zeros and a point remain, as with "-0.0" from -0.04 at one decimal, the
    // leading sign is erased, giving "0.0".
    if (result.find_first_not_of("+-0.") == std::string::npos) {
        result.erase(0, result.find_first_not_of("+-"));
    }
    return result;
}

// None has no word of its own. It falls through to "undefined", as does any value outside the
// enum.
const char* extremeWord(Extreme extreme) {
    switch (extreme) {
    case Extreme::NoGames:
        return "no games";
    case Extreme::AllWins:
        return "all wins";
    case Extreme::AllLosses:
        return "all losses";
    case Extreme::None:
        break;
    }
    return "undefined";
}

std::string valueWithMargin(double value, const std::optional<double>& margin) {
    const std::string shown = fixed(value, 1, true);
    return margin ? shown + " ± " + fixed(*margin, 1, false) : shown + " (no bound)";
}

} // namespace

std::string eloText(const EloEstimate& estimate) {
    // A missing elo is shown by the word for extreme; with extreme None, that reads "undefined".
    if (!estimate.elo) {
        return extremeWord(estimate.extreme);
    }
    return valueWithMargin(*estimate.elo, estimate.margin);
}

std::string normalizedEloText(const NormalizedElo& estimate) {
    if (estimate.extreme != Extreme::None) {
        return extremeWord(estimate.extreme);
    }
    if (!estimate.value) {
        return "all pairs equal";
    }
    return valueWithMargin(*estimate.value, estimate.margin);
}

std::string percentText(std::optional<double> fraction) {
    if (!fraction) {
        return "no games";
    }
    return fixed(*fraction * 100.0, 1, false) + " %";
}

std::string sprtText(const SprtStatus& status) {
    const std::string llr = "LLR " + fixed(status.llr, 3, false);
    const std::string lower = fixed(status.bounds.lower, 3, false);
    const std::string upper = fixed(status.bounds.upper, 3, false);
    switch (status.decision) {
    case SprtDecision::AcceptH1:
        return "accept H1: " + llr + " above upper bound " + upper;
    case SprtDecision::AcceptH0:
        return "accept H0: " + llr + " below lower bound " + lower;
    case SprtDecision::Continue:
        break;
    }
    return "continue: " + llr + " within " + lower + " .. " + upper;
}

std::string jsonNumber(std::optional<double> value) {
    if (!value || !std::isfinite(*value)) {
        return "null";
    }
    char text[64];
    // to_chars with no format argument writes the shortest text that reads back as the same
    // double, and it does not depend on the locale.
    const auto end = std::to_chars(text, text + sizeof text, *value).ptr;
    return std::string(text, end);
}

} // namespace tav::stats
