/*
 * Checks how CurveTuning picks one design for a stage out of several measured attempts, and how
 * the target number of pieces develops over all stages. Each choice case gives a stage and its
 * measures, and the parameterised test compares the attempt number that choose returns. The cases
 * state piece counts as factors of the stage's own target, so they still hold if the curve is
 * retuned.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CurveTuning.h"
#include "StageCurve.h"

namespace {

using Measure = CurveTuning::Measure;

// A measure lists the attempt number, the seeds it was won on and the pieces it took. With 3 seeds
// passed to choose, a 3 there means won on every seed.
struct ChoiceCase {
  const char* name;
  const char* what;
  int stage;
  std::vector<Measure> measures;
  int chosenAttempt;
};

class CurveTuningChoice : public testing::TestWithParam<ChoiceCase> {};

// A design's pieces as a factor of the stage's target.
double near(int stage, double factor) { return CurveTuning::targetPieces(stage) * factor; }

}  // namespace

TEST_P(CurveTuningChoice, KeepsTheDesignTheRulesAllow) {
  const ChoiceCase& c = GetParam();
  EXPECT_EQ(CurveTuning::choose(c.stage, c.measures, 3).attempt, c.chosenAttempt) << c.what;
}

// In Nearest, 0.8 and 1.2 differ from the target by the same amount, but 1.2 is closer as a ratio,
// since 1 / 0.8 is 1.25, and attempt 200 is expected.
INSTANTIATE_TEST_SUITE_P(
    Cases, CurveTuningChoice,
    testing::Values(
        ChoiceCase{"Nearest", "the design nearest the target, above or below", 1500,
                   {{0, 3, near(1500, 1.6)}, {100, 3, near(1500, 0.8)}, {200, 3, near(1500, 1.2)}}, 200},
        ChoiceCase{"EarlyWonEverywhere", "an early stage keeps a design won on every seed over a nearer one", 300,
                   {{0, 2, near(300, 1.0)}, {100, 3, near(300, 1.7)}}, 100},
        ChoiceCase{"LaterWonOnce", "a later stage may keep a design won on one seed", 900, {{0, 1, near(900, 1.0)}, {100, 3, near(900, 1.7)}}, 0},
        ChoiceCase{"NeverUnwon", "a design won on no seed never, while another was won", 2000, {{0, 0, 300}, {100, 1, near(2000, 3.0)}}, 100},
        ChoiceCase{"EarlyMostWon", "an early stage no design wins everywhere keeps one won most", 200,
                   {{0, 1, near(200, 1.0)}, {100, 2, near(200, 2.0)}, {200, 0, 300}}, 100},
        ChoiceCase{"FirstOfEqual", "the first of equally near designs", 2500, {{0, 3, near(2500, 1.3)}, {100, 3, near(2500, 1.3)}}, 0}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST(CurveTuningTest, TheTargetRisesOverTheRunWithABreatherOpeningEachTen) {
  double previousMean = 0;
  // Averages over a hundred stages hide the easier openings, so only the long trend must rise. The
  // number of stages has to be a multiple of 100, or the last block would run past the end.
  for (int first = 1; first <= StageCurve::stages; first += 100) {
    double sum = 0;
    for (int n = first; n < first + 100; ++n) sum += CurveTuning::targetPieces(n);
    EXPECT_GT(sum / 100, previousMean) << "stages " << first << " on";
    previousMean = sum / 100;
  }
  EXPECT_LT(CurveTuning::targetPieces(1), 15);
  EXPECT_GT(CurveTuning::targetPieces(3000), 60);
  // Compares the first and last stage of each ten, such as 11 with 20.
  for (int ten = 1; ten < StageCurve::stages; ten += 10) {
    EXPECT_LT(CurveTuning::targetPieces(ten), CurveTuning::targetPieces(ten - 1 + 10)) << "the stages from " << ten;
  }
}
