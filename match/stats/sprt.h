#pragma once

#include "stats/pentanomial.h"

#include <optional>
#include <string>
#include <string_view>

namespace tav::stats {

// Generalized sequential probability ratio test on colour-swapped pairs: after each finished
// pair, decide whether the evidence already tells H0 "elo = elo0" from H1 "elo = elo1".
struct SprtSetting {
    double elo0;
    double elo1;
    double alpha; // chance of accepting H1 when H0 holds
    double beta;  // chance of accepting H0 when H1 holds
};

// Which Elo the hypotheses speak of.
enum class SprtModel {
    Normalized, // normalized Elo per game (see normalizedElo): the same meaning at any draw rate
    Logistic,   // Elo of the expected pair score
};

// Hypotheses farther than this from 0 are refused: the normalized model has no fit beyond
// about 230, and players that far apart need no sequential test.
inline constexpr double kSprtEloLimit = 200.0;

// Why a setting cannot be tested, or empty when it can: alpha and beta strictly between 0 and
// 1 with a sum below 1, both hypotheses within the limit, elo0 below elo1.
std::optional<std::string> sprtSettingError(const SprtSetting& setting);

// Reads the option text "elo0,elo1,alpha,beta"; spaces around the numbers are allowed.
struct SprtOption {
    std::optional<SprtSetting> setting;
    std::string error; // says what is wrong exactly when setting is empty
};
SprtOption parseSprtOption(std::string_view text);

// LLR limits: below lower accept H0, above upper accept H1.
struct SprtBounds {
    double lower;
    double upper;
};
SprtBounds sprtBounds(double alpha, double beta);

enum class SprtDecision { Continue, AcceptH0, AcceptH1 };

struct SprtStatus {
    SprtDecision decision;
    double llr; // log-likelihood ratio of H1 against H0; 0 with no pairs
    SprtBounds bounds;
};

// Throws std::invalid_argument with sprtSettingError's text for a refused setting.
SprtStatus evaluateSprt(const Pentanomial& pairs, const SprtSetting& setting, SprtModel model);

} // namespace tav::stats
