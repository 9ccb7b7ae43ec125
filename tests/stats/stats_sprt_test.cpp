/*
 * Tests the sequential probability ratio test on pentanomial pair counts in four areas: the bounds
 * derived from alpha and beta, the log-likelihood ratio under the normalized and the logistic
 * model, the decision with its display text, and the parsing of the "elo0,elo1,alpha,beta" option
 * text. Decision rows take the worked counts or their mirror image and scale every bucket by a
 * whole factor with times(). The expected LLRs grow in proportion to that factor: the normalized
 * 0.2783 becomes 2.783 at factor 10 and 3.061 at factor 11. Factors are therefore chosen just
 * below and just above the point where a bound is crossed.
 */
#include "readable_text.h"
#include "stats/display.h"
#include "stats/sprt.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

using namespace tav::stats;

namespace {

const std::array<int, 5> kNotesPairs{5, 20, 40, 25, 10};
// The mirror reverses the bucket order, so its score is 1 − 0.5375 = 0.4625.
const std::array<int, 5> kMirroredPairs{10, 25, 40, 20, 5};

// This keeps the proportions of the buckets, and so the score and spread, while the number of
// pairs grows by `factor`.
Pentanomial times(const std::array<int, 5>& counts, int factor) {
    Pentanomial pairs;
    for (int i = 0; i < 5; ++i) {
        pairs.counts[i] = counts[i] * factor;
    }
    return pairs;
}

TEST(SprtBoundsTest, AlphaSetsTheUpperBoundAndBetaTheLower) {
    const SprtBounds even = sprtBounds(0.05, 0.05);
    // With alpha = beta = 0.05, the bounds are ±log(0.95/0.05) = ±log 19 ≈ ±2.944439.
    EXPECT_NEAR(even.lower, -2.944439, 1e-6);
    EXPECT_NEAR(even.upper, 2.944439, 1e-6);
    // Raising beta to 0.1 lifts the lower bound to log(0.1/0.95) ≈ −2.251 and lowers the upper to
    // log 18 ≈ 2.890.
    const SprtBounds uneven = sprtBounds(0.05, 0.1);
    EXPECT_NEAR(uneven.lower, std::log(0.1 / 0.95), 1e-9);
    EXPECT_NEAR(uneven.upper, std::log(0.9 / 0.05), 1e-9);
}

TEST(SprtLlrTest, WorkedFiguresOfBothModels) {
    const Pentanomial pairs{kNotesPairs};
    // This is H0 at 0 Elo against H1 at 5 Elo, with both error rates at 0.05.
    const SprtSetting setting{0.0, 5.0, 0.05, 0.05};
    EXPECT_NEAR(evaluateSprt(pairs, setting, SprtModel::Normalized).llr, 0.2783, 0.0005);
    // The two models give different expected LLRs for the same counts, so a mix-up of models fails
    // one of these checks.
    EXPECT_NEAR(evaluateSprt(pairs, setting, SprtModel::Logistic).llr, 0.3750, 0.0005);
}

// The pairs of the notes scaled up until the LLR crosses a bound; LLRs worked by hand.
struct DecisionRow {
    const char* name;
    Pentanomial pairs;
    SprtModel model;
    SprtSetting setting;
    SprtDecision decision;
    double llr;
    // The text shows the LLR and bounds to three decimals, so an LLR of 2.9996 prints as 3.000.
    const char* text;
};

// These symmetric error rates give the bounds ±2.944 that most rows use.
const SprtSetting kEven{0.0, 5.0, 0.05, 0.05};

// In LargerBetaRaisesLowerBound, an LLR of −2.555 lies inside ±2.944 but below −2.251, so the
// larger beta alone decides the row. In the rows with every pair in one bucket the counts have no
// spread, yet the rows expect finite LLRs: +4.029 for 200 won pairs and −4.111 for 200 lost pairs.
// For 300 half-point pairs the result depends on the model, accept H0 when logistic and continue
// when normalized. With no pairs the LLR is 0.
const DecisionRow kDecisionRows[] = {
    {"NormalizedBelowUpperBoundContinues", times(kNotesPairs, 10), SprtModel::Normalized, kEven,
     SprtDecision::Continue, 2.7831, "continue: LLR 2.783 within -2.944 .. 2.944"},
    {"NormalizedCrossesUpperBound", times(kNotesPairs, 11), SprtModel::Normalized, kEven,
     SprtDecision::AcceptH1, 3.0614, "accept H1: LLR 3.061 above upper bound 2.944"},
    {"NormalizedAboveLowerBoundContinues", times(kMirroredPairs, 9), SprtModel::Normalized, kEven,
     SprtDecision::Continue, -2.8743, "continue: LLR -2.874 within -2.944 .. 2.944"},
    {"NormalizedCrossesLowerBound", times(kMirroredPairs, 10), SprtModel::Normalized, kEven,
     SprtDecision::AcceptH0, -3.1936, "accept H0: LLR -3.194 below lower bound -2.944"},
    {"LargerBetaRaisesLowerBound", times(kMirroredPairs, 8), SprtModel::Normalized,
     SprtSetting{0.0, 5.0, 0.05, 0.1}, SprtDecision::AcceptH0, -2.5549,
     "accept H0: LLR -2.555 below lower bound -2.251"},
    {"LogisticBelowUpperBoundContinues", times(kNotesPairs, 7), SprtModel::Logistic, kEven,
     SprtDecision::Continue, 2.6247, "continue: LLR 2.625 within -2.944 .. 2.944"},
    {"LogisticCrossesUpperBound", times(kNotesPairs, 8), SprtModel::Logistic, kEven,
     SprtDecision::AcceptH1, 2.9996, "accept H1: LLR 3.000 above upper bound 2.944"},
    {"LogisticAboveLowerBoundContinues", times(kMirroredPairs, 6), SprtModel::Logistic, kEven,
     SprtDecision::Continue, -2.7120, "continue: LLR -2.712 within -2.944 .. 2.944"},
    {"LogisticCrossesLowerBound", times(kMirroredPairs, 7), SprtModel::Logistic, kEven,
     SprtDecision::AcceptH0, -3.1641, "accept H0: LLR -3.164 below lower bound -2.944"},
    {"NoPairsHaveNoEvidence", Pentanomial{}, SprtModel::Normalized, kEven, SprtDecision::Continue,
     0.0, "continue: LLR 0.000 within -2.944 .. 2.944"},
    {"AllPairsWonNeedsEmptyBucketsFilled", Pentanomial{{0, 0, 0, 0, 200}}, SprtModel::Normalized,
     kEven, SprtDecision::AcceptH1, 4.0287, "accept H1: LLR 4.029 above upper bound 2.944"},
    {"AllPairsLostNeedsEmptyBucketsFilled", Pentanomial{{200, 0, 0, 0, 0}}, SprtModel::Normalized,
     kEven, SprtDecision::AcceptH0, -4.1115, "accept H0: LLR -4.111 below lower bound -2.944"},
    {"AllPairsHalfFavourEqualityInLogisticModel", Pentanomial{{0, 0, 300, 0, 0}},
     SprtModel::Logistic, kEven, SprtDecision::AcceptH0, -4.3395,
     "accept H0: LLR -4.339 below lower bound -2.944"},
    {"AllPairsHalfCarryNoSpreadInNormalizedModel", Pentanomial{{0, 0, 300, 0, 0}},
     SprtModel::Normalized, kEven, SprtDecision::Continue, -0.1192,
     "continue: LLR -0.119 within -2.944 .. 2.944"},
};

class SprtDecisionTest : public testing::TestWithParam<DecisionRow> {};

TEST_P(SprtDecisionTest, DecisionAndItsReason) {
    const DecisionRow& row = GetParam();
    const SprtStatus status = evaluateSprt(row.pairs, row.setting, row.model);
    EXPECT_EQ(status.decision, row.decision);
    // The tolerance 0.0005 is half a unit of the third decimal that the text prints.
    EXPECT_NEAR(status.llr, row.llr, 0.0005);
    EXPECT_EQ(sprtText(status), row.text);
    expectReadable(sprtText(status));
}

INSTANTIATE_TEST_SUITE_P(Rows, SprtDecisionTest, testing::ValuesIn(kDecisionRows),
                         [](const auto& info) { return std::string(info.param.name); });

// This setting is built directly, not parsed, so evaluateSprt must itself reject elo0 above elo1
// by throwing.
TEST(SprtDecisionTest, RefusedSettingIsNotEvaluated) {
    EXPECT_THROW(
        evaluateSprt(Pentanomial{kNotesPairs}, {5.0, 0.0, 0.05, 0.05}, SprtModel::Normalized),
        std::invalid_argument);
}

struct OptionRow {
    const char* name;
    const char* text;
    const char* error; // empty when the text is accepted
};

// Fields are split on commas only, so the semicolon text counts as one field. Blanks, tabs and a
// single leading sign around a number are accepted. NaN, infinity and the overflowing 1e999 are
// refused as not finite. Range checks come next: alpha and beta must lie strictly inside 0 and 1,
// their sum must be below 1, elo0 must be below elo1, and elo1 here must lie within ±200.
const OptionRow kOptionRows[] = {
    {"Accepted", "0,5,0.05,0.05", ""},
    {"SpacesAndSignsAccepted", " -1.5 , +3 ,0.05,\t0.1 ", ""},
    {"TooFewFields", "0,5,0.05", "expected four numbers \"elo0,elo1,alpha,beta\", got 3 fields"},
    {"TooManyFields", "0,5,0.05,0.05,1",
     "expected four numbers \"elo0,elo1,alpha,beta\", got 5 fields"},
    {"WrongSeparator", "0;5;0.05;0.05",
     "expected four numbers \"elo0,elo1,alpha,beta\", got 1 field"},
    {"EmptyField", "0,5,,0.05", "alpha is missing"},
    {"Word", "zero,5,0.05,0.05", "elo0 \"zero\" is not a number"},
    {"TrailingGarbage", "0,5x,0.05,0.05", "elo1 \"5x\" is not a number"},
    {"DoubleSign", "0,+-5,0.05,0.05", "elo1 \"+-5\" is not a number"},
    {"NotANumberWord", "nan,5,0.05,0.05", "elo0 \"nan\" is not a finite number"},
    {"Infinity", "0,inf,0.05,0.05", "elo1 \"inf\" is not a finite number"},
    {"OutOfRange", "0,5,1e999,0.05", "alpha \"1e999\" is not a finite number"},
    {"AlphaZero", "0,5,0,0.05", "alpha must lie strictly between 0 and 1, got 0"},
    {"AlphaOne", "0,5,1,0.05", "alpha must lie strictly between 0 and 1, got 1"},
    {"BetaAboveOne", "0,5,0.05,1.5", "beta must lie strictly between 0 and 1, got 1.5"},
    {"BetaNegative", "0,5,0.05,-0.1", "beta must lie strictly between 0 and 1, got -0.1"},
    {"BoundsWouldCross", "0,5,0.6,0.5", "alpha + beta must be below 1, got 0.6 + 0.5"},
    {"Elo0AboveElo1", "5,0,0.05,0.05", "elo0 must be below elo1, got 5 and 0"},
    {"EqualHypotheses", "5,5,0.05,0.05", "elo0 must be below elo1, got 5 and 5"},
    {"HypothesisBeyondLimit", "0,500,0.05,0.05", "elo1 must lie within -200 and 200, got 500"},
};

class SprtOptionTest : public testing::TestWithParam<OptionRow> {};

TEST_P(SprtOptionTest, ParsedOrRefusedWithReason) {
    const OptionRow& row = GetParam();
    const SprtOption option = parseSprtOption(row.text);
    EXPECT_EQ(option.error, row.error);
    // For every row, a setting exists exactly when the error is empty.
    EXPECT_EQ(option.setting.has_value(), option.error.empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, SprtOptionTest, testing::ValuesIn(kOptionRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SprtOptionTest, AcceptedNumbersReachTheSetting) {
    // This is the same text as the accepted row above, now checked for the values that reach each
    // field.
    const SprtOption option = parseSprtOption(" -1.5 , +3 ,0.05,\t0.1 ");
    ASSERT_TRUE(option.setting);
    EXPECT_EQ(option.setting->elo0, -1.5);
    EXPECT_EQ(option.setting->elo1, 3.0);
    EXPECT_EQ(option.setting->alpha, 0.05);
    EXPECT_EQ(option.setting->beta, 0.1);
}

} // namespace
