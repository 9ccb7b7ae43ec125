/*
 * Runs a sequential probability ratio test on pentanomial pair counts and parses its
 * "elo0,elo1,alpha,beta" setting. The log-likelihood ratio compares two fits of the observed pair
 * distribution, each being the most likely distribution that meets one hypothesis under a logistic
 * or a normalized Elo model, and it scales the per-pair ratio by the number of pairs. evaluateSprt
 * throws on any setting that sprtSettingError rejects, so settings are meant to come through
 * parseSprtOption. The decision compares the ratio with bounds derived from alpha and beta.
 */
#include "stats/sprt.h"

#include "stats/display.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace tav::stats {
namespace {

using Distribution = std::array<double, 5>;

double pairValue(int bucket) {
    return bucket / 4.0;
}

// The observed distribution of pair scores. An empty bucket gets a count of 0.001 so that
// every bucket has a logarithm.
Distribution regularized(const Pentanomial& pairs) {
    // With counts {0,0,5,5,0}, each empty bucket gets a share of about 0.0001 and each of the two
    // others just under 0.5.
    Distribution p;
    double total = 0.0;
    for (int i = 0; i < 5; ++i) {
        p[i] = pairs.counts[i] > 0 ? pairs.counts[i] : 0.001;
        total += p[i];
    }
    for (double& share : p) {
        share /= total;
    }
    return p;
}

// The most likely distribution q_i = p_i / (1 + x b_i) under the constraint sum q_i b_i = 0.
// x is the root of sum p_i b_i / (1 + x b_i), which falls monotonically between the poles
// where a denominator reaches 0; the b_i must take both signs. Bisection, until the interval
// stops shrinking.
Distribution constrainedFit(const Distribution& p, const Distribution& b) {
    // 1 + x b_i reaches 0 at x = -1/b_i. The bracket runs between the nearest such pole on each
    // side, and those poles exist only if b has both a positive and a negative entry. Inside the
    // bracket, every q_i stays positive.
    double low = -1.0 / *std::max_element(b.begin(), b.end());
    double high = -1.0 / *std::min_element(b.begin(), b.end());
    for (int step = 0; step < 200; ++step) {
        const double x = (low + high) / 2.0;
        // Once the midpoint equals an end in double precision, halving can no longer shrink the
        // interval, so the loop stops early; otherwise, 200 steps bound it.
        if (x <= low || x >= high) {
            break;
        }
        double sum = 0.0;
        for (int i = 0; i < 5; ++i) {
            sum += p[i] * b[i] / (1.0 + x * b[i]);
        }
        (sum > 0.0 ? low : high) = x;
    }
    const double x = (low + high) / 2.0;
    Distribution q;
    for (int i = 0; i < 5; ++i) {
        q[i] = p[i] / (1.0 + x * b[i]);
    }
    return q;
}

// H: expected pair score 1 / (1 + 10^(-elo / 400)).
Distribution fitLogistic(const Distribution& p, double elo) {
    // An elo of 0 gives an expected score of 0.5, and an elo of 400 gives 10/11 ≈ 0.909.
    const double expected = 1.0 / (1.0 + std::pow(10.0, -elo / 400.0));
    Distribution b;
    for (int i = 0; i < 5; ++i) {
        b[i] = pairValue(i) - expected;
    }
    return constrainedFit(p, b);
}

// H: (mu - 1/2) / sigma = t for the pair distribution. The constraint is not linear in q, so
// it is linearized around the last fit until the fit stops moving.
Distribution fitNormalized(const Distribution& p, double normalizedElo) {
    // t is the hypothesis's distance of the pair mean from 1/2 in pair standard deviations. A
    // normalized Elo of 10 gives sqrt 2 × 10 / 347.4 ≈ 0.0407.
    const double t = std::sqrt(2.0) * normalizedElo / kEloPerNormalizedUnit;
    Distribution q;
    // The fit starts from the uniform distribution over the five buckets.
    q.fill(0.2);
    // A guard only: over the allowed hypotheses the fit settles within a few dozen rounds.
    for (int round = 0; round < 1000; ++round) {
        double mu = 0.0;
        for (int i = 0; i < 5; ++i) {
            mu += q[i] * pairValue(i);
        }
        double variance = 0.0;
        for (int i = 0; i < 5; ++i) {
            variance += q[i] * (pairValue(i) - mu) * (pairValue(i) - mu);
        }
        const double sigma = std::sqrt(variance);
        Distribution b;
        for (int i = 0; i < 5; ++i) {
            const double z = (mu - pairValue(i)) / sigma;
            // At the current q, the sum of q_i b_i equals mu - 1/2 - t sigma exactly, because the
            // z^2 terms average to 1 and cancel the 1 in (1 + z^2). The z^2 part is the
            // first-order change of sigma, so constrainedFit moves q to where this linearized
            // constraint holds.
            b[i] = pairValue(i) - 0.5 - t * sigma * (1.0 + z * z) / 2.0;
        }
        const Distribution next = constrainedFit(p, b);
        double change = 0.0;
        for (int i = 0; i < 5; ++i) {
            change = std::max(change, std::abs(next[i] - q[i]));
        }
        q = next;
        // Stops when no bucket moved by 1e-9 or more in a round.
        if (change < 1e-9) {
            break;
        }
    }
    return q;
}

double logLikelihoodRatio(const Pentanomial& pairs, SprtModel model, double elo0, double elo1) {
    const Distribution p = regularized(pairs);
    // Both hypotheses use the same model, so elo0 and elo1 are the only difference between q0 and
    // q1.
    const auto fit = model == SprtModel::Normalized ? fitNormalized : fitLogistic;
    const Distribution q0 = fit(p, elo0);
    const Distribution q1 = fit(p, elo1);
    double perPair = 0.0;
    for (int i = 0; i < 5; ++i) {
        // The sum of p_i log(q1_i / q0_i) is the expected log ratio per pair under the observed
        // distribution.
        perPair += p[i] * (std::log(q1[i]) - std::log(q0[i]));
    }
    // Only real pairs count as evidence; the filled buckets just keep the logarithms finite.
    return pairs.pairs() * perPair;
}

// Listed in the order the option's fields are given, and used only in error messages.
const char* const kFieldNames[] = {"elo0", "elo1", "alpha", "beta"};

// Strips spaces and tabs at both ends. An all-blank field gives an empty view, which parseField
// reports as missing.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// One field of the option: a finite number, an optional leading '+' allowed.
std::optional<double> parseField(std::string_view field, const char* name, std::string& error) {
    const std::string_view text = trimmed(field);
    if (text.empty()) {
        error = std::string(name) + " is missing";
        return std::nullopt;
    }
    std::string_view digits = text;
    // from_chars rejects a leading '+', so one is skipped, except before '-'. "+-3" is therefore
    // kept whole and fails as not a number, and a lone "+" fails as well.
    if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-') {
        digits.remove_prefix(1);
    }
    double value = 0.0;
    const auto [end, status] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    const std::string quoted = " \"" + std::string(text) + "\"";
    // Trailing characters after the number, as in "5x", stop end short and count as not a number.
    // An overflowing value such as "1e400" passes this test and is reported below as not finite,
    // and so are "inf" and "nan".
    if (status == std::errc::invalid_argument || end != digits.data() + digits.size()) {
        error = name + quoted + " is not a number";
        return std::nullopt;
    }
    if (status == std::errc::result_out_of_range || !std::isfinite(value)) {
        error = name + quoted + " is not a finite number";
        return std::nullopt;
    }
    return value;
}

} // namespace

// Checks run in a fixed order and the first problem is returned: each probability, their sum, each
// hypothesis against kSprtEloLimit, and then elo0 < elo1. The comparisons are written so that NaN
// fails every one of them.
std::optional<std::string> sprtSettingError(const SprtSetting& setting) {
    const auto probability = [](const char* name, double value) -> std::optional<std::string> {
        if (value > 0.0 && value < 1.0) {
            return std::nullopt;
        }
        return std::string(name) + " must lie strictly between 0 and 1, got " + jsonNumber(value);
    };
    const auto hypothesis = [](const char* name, double value) -> std::optional<std::string> {
        if (std::abs(value) <= kSprtEloLimit) {
            return std::nullopt;
        }
        return std::string(name) + " must lie within -" + jsonNumber(kSprtEloLimit) + " and " +
               jsonNumber(kSprtEloLimit) + ", got " + jsonNumber(value);
    };
    if (auto error = probability("alpha", setting.alpha)) {
        return error;
    }
    if (auto error = probability("beta", setting.beta)) {
        return error;
    }
    if (!(setting.alpha + setting.beta < 1.0)) {
        return "alpha + beta must be below 1, got " + jsonNumber(setting.alpha) + " + " +
               jsonNumber(setting.beta);
    }
    if (auto error = hypothesis("elo0", setting.elo0)) {
        return error;
    }
    if (auto error = hypothesis("elo1", setting.elo1)) {
        return error;
    }
    if (!(setting.elo0 < setting.elo1)) {
        return "elo0 must be below elo1, got " + jsonNumber(setting.elo0) + " and " +
               jsonNumber(setting.elo1);
    }
    return std::nullopt;
}

SprtOption parseSprtOption(std::string_view text) {
    std::vector<std::string_view> fields;
    // Splits on every comma and keeps empty fields. "1,,2" gives three fields, and an empty text
    // gives one empty field.
    for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(',', start);
        fields.push_back(text.substr(start, comma - start));
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    if (fields.size() != 4) {
        // The number of fields is checked first, so a wrong shape is reported before the value of
        // any field.
        return {std::nullopt, "expected four numbers \"elo0,elo1,alpha,beta\", got " +
                                  std::to_string(fields.size()) +
                                  (fields.size() == 1 ? " field" : " fields")};
    }
    std::array<double, 4> values{};
    std::string error;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::optional<double> value = parseField(fields[i], kFieldNames[i], error);
        if (!value) {
            return {std::nullopt, error};
        }
        values[i] = *value;
    }
    const SprtSetting setting{values[0], values[1], values[2], values[3]};
    if (auto refusal = sprtSettingError(setting)) {
        return {std::nullopt, *refusal};
    }
    return {setting, {}};
}

SprtBounds sprtBounds(double alpha, double beta) {
    // Wald's bounds: alpha = beta = 0.05 gives ln(0.05/0.95) ≈ -2.944 and ln(0.95/0.05) ≈ +2.944.
    return {std::log(beta / (1.0 - alpha)), std::log((1.0 - beta) / alpha)};
}

SprtStatus evaluateSprt(const Pentanomial& pairs, const SprtSetting& setting, SprtModel model) {
    if (auto refusal = sprtSettingError(setting)) {
        throw std::invalid_argument(*refusal);
    }
    const SprtBounds bounds = sprtBounds(setting.alpha, setting.beta);
    const double llr = logLikelihoodRatio(pairs, model, setting.elo0, setting.elo1);
    SprtDecision decision = SprtDecision::Continue;
    // A ratio exactly on a bound means the test continues.
    if (llr > bounds.upper) {
        decision = SprtDecision::AcceptH1;
    } else if (llr < bounds.lower) {
        decision = SprtDecision::AcceptH0;
    }
    return {decision, llr, bounds};
}

} // namespace tav::stats
