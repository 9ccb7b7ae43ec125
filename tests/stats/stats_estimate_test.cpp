/*
 * Checks the Elo statistics against rows worked out by hand. For trinomial counts it checks the
 * Elo estimate, its margin and the likelihood of superiority. For pentanomial pair counts it
 * checks the score, the Elo estimate and margin, and the normalized Elo with its margin. Each
 * parameterized row carries both the expected display texts and the expected numbers, and every
 * text is also passed through expectReadable. An absent expected figure means the figure must come
 * back absent as well, as for the Elo of all wins. Further tests cover how a pair of outcomes
 * lands in a pentanomial bucket, how jsonNumber writes missing or non-finite values as null, and
 * how display functions treat NaN and infinity handed to them directly.
 */
#include "readable_text.h"
#include "stats/display.h"
#include "stats/pentanomial.h"
#include "stats/trinomial.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

using namespace tav::stats;

namespace {

// Presence must match first, and ASSERT stops the check so an empty actual is never dereferenced.
// Values must then agree within 0.001, which is finer than the one decimal the texts show.
void expectNear(std::optional<double> actual, std::optional<double> expected, const char* what) {
    ASSERT_EQ(actual.has_value(), expected.has_value()) << what;
    if (expected) {
        EXPECT_NEAR(*actual, *expected, 0.001) << what;
    }
}

// Each row is worked by hand from the formulas; the row name says which fault it catches.
struct TrinomialRow {
    const char* name;
    // The counts are {wins, draws, losses}, as the all-wins and all-losses rows show.
    Trinomial games;
    const char* eloText;
    const char* losText;
    // Absent where the estimate has no finite value: all wins, all losses, or no games.
    std::optional<double> elo;
    // The expected margins match half the Elo width of score ± 1.96 standard errors. For the even
    // row, the per-game variance is 0.15, the standard error of the score is √(0.15/100) ≈ 0.0387,
    // and 0.5 + 0.0759 maps to 53.16 Elo. The margin is absent when there is no spread (all draws)
    // or when the interval runs past 0 or 1. For example, {9, 0, 1} has score 0.9 and 1.96 ·
    // √(0.09/10) ≈ 0.186, which reaches above 1.
    std::optional<double> margin;
    // The expected values match Φ((wins − losses)/√(wins + losses)). For example, OneWin gives
    // Φ(1) ≈ 0.841345 and {10, 0, 0} gives Φ(√10) ≈ 0.999217. With no decisive games the value is
    // 0.5; with no games at all it is absent.
    std::optional<double> los;
};

// For StrongerPlayerFromNotes the score is (60 + 20/2)/100 = 0.7, and −400·log10(1/0.7 − 1) ≈
// 147.19. The mirrored counts of WeakerPlayerKeepsTheSign give the same size with a minus sign.
const TrinomialRow kTrinomialRows[] = {
    {"EvenScoreShownWithoutMinusZero", {30, 40, 30}, "0.0 ± 53.2", "50.0 %", 0.0, 53.158, 0.5},
    {"StrongerPlayerFromNotes",
     {60, 20, 20},
     "+147.2 ± 66.0",
     "100.0 %",
     147.191,
     66.013,
     0.999996},
    {"WeakerPlayerKeepsTheSign",
     {20, 20, 60},
     "-147.2 ± 66.0",
     "0.0 %",
     -147.191,
     66.013,
     0.000004},
    {"AllWinsHasNoFiniteElo",
     {10, 0, 0},
     "all wins",
     "99.9 %",
     std::nullopt,
     std::nullopt,
     0.999217},
    {"AllLossesHasNoFiniteElo",
     {0, 0, 10},
     "all losses",
     "0.1 %",
     std::nullopt,
     std::nullopt,
     0.000783},
    {"AllDrawsHaveNoSpreadForAMargin",
     {0, 10, 0},
     "0.0 (no bound)",
     "50.0 %",
     0.0,
     std::nullopt,
     0.5},
    {"OneWin", {1, 0, 0}, "all wins", "84.1 %", std::nullopt, std::nullopt, 0.841345},
    {"OneDrawWithoutDecisiveGames", {0, 1, 0}, "0.0 (no bound)", "50.0 %", 0.0, std::nullopt, 0.5},
    {"NoGamesDividesByNothing",
     {0, 0, 0},
     "no games",
     "no games",
     std::nullopt,
     std::nullopt,
     std::nullopt},
    {"IntervalPastFullScoreHasNoBound",
     {9, 0, 1},
     "+381.7 (no bound)",
     "99.4 %",
     381.697,
     std::nullopt,
     0.994294},
    {"IntervalPastBothEndsHasNoBound",
     {1, 0, 1},
     "0.0 (no bound)",
     "50.0 %",
     0.0,
     std::nullopt,
     0.5},
};

class TrinomialTest : public testing::TestWithParam<TrinomialRow> {};

TEST_P(TrinomialTest, FiguresAndTexts) {
    const TrinomialRow& row = GetParam();
    const EloEstimate estimate = estimateElo(row.games);
    const std::optional<double> los = likelihoodOfSuperiority(row.games);
    EXPECT_EQ(eloText(estimate), row.eloText);
    EXPECT_EQ(percentText(los), row.losText);
    expectReadable(eloText(estimate));
    expectReadable(percentText(los));
    expectNear(estimate.elo, row.elo, "elo");
    expectNear(estimate.margin, row.margin, "margin");
    expectNear(los, row.los, "likelihood of superiority");
}

INSTANTIATE_TEST_SUITE_P(Rows, TrinomialTest, testing::ValuesIn(kTrinomialRows),
                         [](const auto& info) { return std::string(info.param.name); });

struct PentanomialRow {
    const char* name;
    // These are pairs counted by pair score: bucket i holds the pairs worth i/4 of the points. For
    // PairsFromNotes the score is (20·0.25 + 40·0.5 + 25·0.75 + 10·1)/100 = 0.5375, which is
    // 26.107 Elo.
    std::array<int, 5> counts;
    const char* eloText;
    const char* normalizedText;
    std::optional<double> score;
    std::optional<double> elo;
    std::optional<double> margin;
    // The expected figures match (score − 0.5)/(√2 · σ) · 800/ln 10, with σ the spread of the pair
    // scores. For PairsFromNotes, σ² ≈ 0.0642 gives 0.0375/(√2 · 0.2534) · 347.44 ≈ 36.36. When
    // every pair lies in one bucket there is no spread, and the text reads "all pairs equal".
    std::optional<double> normalized;
    // The expected normalized margins equal 1.96/√(2·pairs) · 800/ln 10. This gives 48.15 for 100
    // pairs and 340.48 for the two opposite pairs, where the plain Elo margin has no bound.
    std::optional<double> normalizedMargin;
};

const PentanomialRow kPentanomialRows[] = {
    {"PairsFromNotes",
     {5, 20, 40, 25, 10},
     "+26.1 ± 34.8",
     "+36.4 ± 48.2",
     0.5375,
     26.107,
     34.826,
     36.355,
     48.151},
    {"MirroredPairsKeepTheSign",
     {10, 25, 40, 20, 5},
     "-26.1 ± 34.8",
     "-36.4 ± 48.2",
     0.4625,
     -26.107,
     34.826,
     -36.355,
     48.151},
    {"AllPairsWon",
     {0, 0, 0, 0, 10},
     "all wins",
     "all wins",
     1.0,
     std::nullopt,
     std::nullopt,
     std::nullopt,
     std::nullopt},
    {"AllPairsLost",
     {10, 0, 0, 0, 0},
     "all losses",
     "all losses",
     0.0,
     std::nullopt,
     std::nullopt,
     std::nullopt,
     std::nullopt},
    {"AllPairsHalfHaveNoSpread",
     {0, 0, 10, 0, 0},
     "0.0 (no bound)",
     "all pairs equal",
     0.5,
     0.0,
     std::nullopt,
     std::nullopt,
     std::nullopt},
    {"AllPairsInOneInnerBucket",
     {0, 0, 0, 10, 0},
     "+190.8 (no bound)",
     "all pairs equal",
     0.75,
     190.849,
     std::nullopt,
     std::nullopt,
     std::nullopt},
    {"OnePair",
     {0, 1, 0, 0, 0},
     "-190.8 (no bound)",
     "all pairs equal",
     0.25,
     -190.849,
     std::nullopt,
     std::nullopt,
     std::nullopt},
    {"NoPairsDividesByNothing",
     {0, 0, 0, 0, 0},
     "no games",
     "no games",
     std::nullopt,
     std::nullopt,
     std::nullopt,
     std::nullopt,
     std::nullopt},
    {"TwoOppositePairsIntervalPastBothEnds",
     {1, 0, 0, 0, 1},
     "0.0 (no bound)",
     "0.0 ± 340.5",
     0.5,
     0.0,
     std::nullopt,
     0.0,
     340.481},
};

class PentanomialTest : public testing::TestWithParam<PentanomialRow> {};

TEST_P(PentanomialTest, FiguresAndTexts) {
    const PentanomialRow& row = GetParam();
    const Pentanomial pairs{row.counts};
    const EloEstimate estimate = estimateElo(pairs);
    const NormalizedElo normalized = normalizedElo(pairs);
    EXPECT_EQ(eloText(estimate), row.eloText);
    EXPECT_EQ(normalizedEloText(normalized), row.normalizedText);
    expectReadable(eloText(estimate));
    expectReadable(normalizedEloText(normalized));
    expectNear(score(pairs), row.score, "score");
    expectNear(estimate.elo, row.elo, "elo");
    expectNear(estimate.margin, row.margin, "margin");
    expectNear(normalized.value, row.normalized, "normalized elo");
    expectNear(normalized.margin, row.normalizedMargin, "normalized margin");
}

INSTANTIATE_TEST_SUITE_P(Rows, PentanomialTest, testing::ValuesIn(kPentanomialRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PentanomialTest, PairOfTwoGamesLandsInTheBucketOfItsScore) {
    struct Case {
        Outcome first;
        Outcome second;
        int bucket;
    };
    const Case cases[] = {
        {Outcome::Loss, Outcome::Loss, 0}, {Outcome::Loss, Outcome::Draw, 1},
        {Outcome::Draw, Outcome::Loss, 1}, {Outcome::Loss, Outcome::Win, 2},
        {Outcome::Draw, Outcome::Draw, 2}, {Outcome::Win, Outcome::Loss, 2},
        {Outcome::Draw, Outcome::Win, 3},  {Outcome::Win, Outcome::Draw, 3},
        {Outcome::Win, Outcome::Win, 4},
    };
    for (const Case& c : cases) {
        Pentanomial pairs;
        // The bucket index is the pair's points counted as 2 per win, 1 per draw and 0 per loss,
        // whatever the order of the two games. That is why a loss and a win, and two draws, both
        // land in the middle bucket.
        pairs.add(c.first, c.second);
        std::array<int, 5> expected{};
        expected[c.bucket] = 1;
        EXPECT_EQ(pairs.counts, expected) << "bucket " << c.bucket;
    }
}

TEST(JsonNumberTest, EmptyAndNonFiniteBecomeNull) {
    EXPECT_EQ(jsonNumber(std::nullopt), "null");
    EXPECT_EQ(jsonNumber(std::numeric_limits<double>::quiet_NaN()), "null");
    EXPECT_EQ(jsonNumber(std::numeric_limits<double>::infinity()), "null");
    EXPECT_EQ(jsonNumber(-std::numeric_limits<double>::infinity()), "null");
    EXPECT_EQ(jsonNumber(0.5375), "0.5375");
    EXPECT_EQ(jsonNumber(-26.1), "-26.1");
    // The Elo of all wins is absent, and jsonNumber writes it as null.
    EXPECT_EQ(jsonNumber(estimateElo(Trinomial{4, 0, 0}).elo), "null");
}

// These estimates and statuses are built directly with NaN and infinities, without going through
// the estimators. The display functions themselves must therefore keep the texts readable.
TEST(DisplayTest, FiguresFilledByHandWithNonFiniteValuesStillReadable) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    expectReadable(eloText({inf, nan, Extreme::None}));
    expectReadable(eloText({std::nullopt, std::nullopt, Extreme::None}));
    expectReadable(normalizedEloText({nan, inf, Extreme::None}));
    expectReadable(percentText(nan));
    expectReadable(sprtText({SprtDecision::Continue, nan, {-inf, inf}}));
}

} // namespace
