/*
 * Checks the timing and scoring rules around a falling piece: skin bonuses, row points, the fall
 * interval of each game mode and the counters that bring garbage. FallClock holds the state: a
 * start call sets downTime, the seconds per step, each spawned call may shorten it by the given
 * rule, and advance runs the timer down. Some values survive from one start to the next, so the
 * order of calls within a test is part of what it checks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/FallClock.h"
#include "engine/FallSpeed.h"
#include "engine/GarbageCounters.h"
#include "engine/ParkScore.h"
#include "engine/SkinBonus.h"

namespace {

TEST(SpeedTest, SkinsAddAPercentOfTheIntervalAndSkinFiveItsOwnSquare) {
  // For the skins with a plain percentage, half the interval gives half the bonus. Skin 5 grows
  // with the square, so half the interval gives a quarter: 0.0005 x 0.25 = 0.000125.
  const struct {
    int skin;
    float bonusOfOne;
    float bonusOfHalf;
  } cases[] = {{0, 0, 0},        {4, 0, 0},         {5, 0.0005f, 0.000125f}, {6, 0.1f, 0.05f}, {7, 0.15f, 0.075f},
               {8, 0.2f, 0.1f},  {9, 0.03f, 0.015f}, {10, 0.05f, 0.025f},    {11, 0.1f, 0.05f}, {12, 0.15f, 0.075f},
               {13, 0, 0},       {-1, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(SkinBonus::addBlockSelectTime(1.0f, c.skin), c.bonusOfOne) << c.skin;
    EXPECT_FLOAT_EQ(SkinBonus::addBlockSelectTime(0.5f, c.skin), c.bonusOfHalf) << c.skin;
  }
}

TEST(SpeedTest, RowPointsCarryTheSkinBonus) {
  const int bonus[] = {0, 3, 5, 7, 10, 0, 0, 0, 0, 2, 3, 4, 5};
  for (int skin = 0; skin < 13; ++skin) EXPECT_EQ(ParkScore::rowPoints(skin), 100 + bonus[skin]) << skin;
  // Two rows with skin 4: 220 for the rows, twice that for the pass.
  EXPECT_EQ(ParkScore::passPoints(2, 2 * ParkScore::rowPoints(4)), 440);
  // Four rows of 100 make 400, and the pass multiplies that by its four rows.
  EXPECT_EQ(ParkScore::passPoints(4, 4 * ParkScore::rowPoints(0)), 1600);
}

TEST(SpeedTest, ClassicSpeedsUpEveryFifthSpawnInSinglePrecision) {
  FallClock clock;
  clock.maxSpeed = FallSpeed::classicBound;
  clock.startClassic(0, true);
  EXPECT_EQ(clock.downTime, 1.0f);
  // Rise number -> interval after it; exact single-precision values. In double the 26th rise
  // would already take the smaller step, since 25 steps of 0.02 land just under 0.5 there.
  const struct {
    // The interval shrinks by 0.02 per rise up to the 26th, which starts a hair above 0.5, and by
    // 0.01 from the 27th. Rise 66 lands just over 0.08 and rise 67 is held at that bound.
    int rise;
    float interval;
  } expected[] = {{1, 0x1.f5c29p-1f}, {2, 0x1.eb852p-1f}, {25, 0x1.00001p-1f}, {26, 0x1.eb853ep-2f},
                  {27, 0x1.e147cep-2f}, {66, 0x1.47aebep-4f}, {67, 0.08f}, {80, 0.08f}};
  int spawns = 0;
  for (const auto& e : expected) {
    // `spawns` runs on across the table, so each entry continues from the one before, and the
    // spawns between two rises must leave the interval untouched.
    while (spawns < e.rise * 5) {
      const float before = clock.downTime;
      clock.spawned(SpeedRule::Classic);
      ++spawns;
      if (spawns % 5 != 0) {
        EXPECT_EQ(clock.downTime, before) << "spawn " << spawns;
      }
    }
    EXPECT_EQ(clock.downTime, e.interval) << "rise " << e.rise;
    EXPECT_EQ(clock.timer, clock.downTime);
  }
  clock.startClassic(8, false);
  EXPECT_EQ(clock.downTime, 0.08f) << "a continue keeps the interval";
  EXPECT_EQ(clock.speedUpCount, 6);
  // A new game starts again from one second plus the bonus of skin 8: 1.0 + 0.2.
  clock.startClassic(8, true);
  EXPECT_FLOAT_EQ(clock.downTime, 1.2f);
}

TEST(SpeedTest, LevelSpeedsUpEveryKthSpawnDownToItsBound) {
  FallClock clock;
  // Speeds are hundredths taken off one second: 50 gives 0.5 and the bound 70 gives 0.3.
  // increaseSpeed is the number of spawns per rise and upSpeed the size of a rise, here 0.05, so
  // the bound is reached at spawn 12.
  clock.startLevel({.startSpeed = 50, .maxSpeed = 70, .increaseSpeed = 3, .upSpeed = 5}, 0);
  EXPECT_FLOAT_EQ(clock.downTime, 0.5f);
  EXPECT_FLOAT_EQ(clock.maxSpeed, 0.3f);
  float last = clock.downTime;
  for (int spawn = 1; spawn <= 30; ++spawn) {
    clock.spawned(SpeedRule::Level);
    if (spawn % 3 == 0) {
      EXPECT_FLOAT_EQ(clock.downTime, std::max(last - 0.05f, 0.3f)) << spawn;
      last = clock.downTime;
    } else {
      EXPECT_EQ(clock.downTime, last) << spawn;
    }
  }
  EXPECT_EQ(clock.downTime, clock.maxSpeed);
}

TEST(SpeedTest, LevelStartsUseTheBoundOfTheLevelBefore) {
  FallClock clock;
  // The start interval is limited by the bound already held, and only then is the new bound
  // stored. 99 would give 0.01 and is raised to 0.06; in the next level 95 would give 0.05 and is
  // raised to the 0.2 stored here.
  clock.startLevel({.startSpeed = 99, .maxSpeed = 80}, 0);
  EXPECT_FLOAT_EQ(clock.downTime, 0.06f) << "raised to the 0.06 of the first game";
  EXPECT_FLOAT_EQ(clock.maxSpeed, 0.2f);
  clock.startLevel({.startSpeed = 95}, 0);
  EXPECT_FLOAT_EQ(clock.downTime, 0.2f) << "raised to the bound of the level before";
  EXPECT_FLOAT_EQ(clock.maxSpeed, 0.06f);
  EXPECT_EQ(clock.speedUpCount, 0);
  EXPECT_FLOAT_EQ(FallSpeed::levelMaxSpeed(97), 0.06f);
  EXPECT_FLOAT_EQ(FallSpeed::levelMaxSpeed(90), 0.1f);
  for (int spawn = 0; spawn < 10; ++spawn) clock.spawned(SpeedRule::Level);
  EXPECT_FLOAT_EQ(clock.downTime, 0.2f) << "no increaseSpeed, no rise";
}

TEST(SpeedTest, ArcadeRoundsAfterThirtyQuickenByThemselves) {
  const struct {
    // Past round 30 the interval depends on the round even with a startSpeed of 0: each round
    // takes off 0.01 until 0.07, which round 40 still has.
    int round;
    float interval;
  } cases[] = {{31, 0.09f}, {32, 0.08f}, {33, 0.07f}, {40, 0.07f}};
  for (const auto& c : cases) {
    FallClock clock;
    clock.startArcadeRound(c.round, {.startSpeed = 0}, 0);
    EXPECT_NEAR(clock.downTime, c.interval, 1e-6f) << c.round;
  }
  FallClock clock;
  clock.startArcadeRound(5, {.startSpeed = 20, .increaseSpeed = 4}, 0);
  EXPECT_FLOAT_EQ(clock.downTime, 0.8f);
  clock.spawned(SpeedRule::Level);
  // startLevel sets the counter to 0 when increaseSpeed is unset, but an arcade round leaves the 4
  // of round 5 in place.
  clock.startArcadeRound(6, {.startSpeed = 20}, 0);
  EXPECT_EQ(clock.speedUpCount, 4) << "a level without speed-up keeps the round before's counter";
}

TEST(SpeedTest, BattleFallsAtHalfASecondForever) {
  FallClock clock;
  clock.startBattle();
  for (int spawn = 0; spawn < 50; ++spawn) clock.spawned(SpeedRule::None);
  EXPECT_EQ(clock.downTime, 0.5f);
}

TEST(SpeedTest, TheTimerStepsOnceItReachesZero) {
  FallClock clock;
  clock.downTime = 0.5f;
  clock.restart();
  // The call that ends the loop is not counted inside it, so the count starts at 1. 0.125 is exact
  // in binary, so four steps bring 0.5 to exactly zero.
  int frames = 1;
  while (!clock.advance(0.125f)) ++frames;
  EXPECT_EQ(frames, 4);
  EXPECT_FALSE(clock.advance(0.125f)) << "a run-down timer waits for the next restart";
}

TEST(SpeedTest, GarbageComesEveryKthPieceAndArcadeKeepsUnsetCounters) {
  GarbageCounters counters;
  // A row is due every 3rd piece and single cells every 2nd; piece 6 brings both, so one must not
  // suppress the other.
  counters.start(3, 2, false);
  std::vector<int> rows, cells;
  for (int piece = 1; piece <= 9; ++piece) {
    const auto due = counters.countPiece();
    if (due.lineUp) rows.push_back(piece);
    if (due.makeBlock) cells.push_back(piece);
  }
  EXPECT_EQ(rows, (std::vector<int>{3, 6, 9}));
  EXPECT_EQ(cells, (std::vector<int>{2, 4, 6, 8}));
  counters.countPiece();
  // With the last argument true, a period of 0 means unset and the old 3 stays; with false it is
  // stored as 0, and then no garbage is due.
  counters.start(0, 0, true);
  EXPECT_EQ(counters.lineUpTime, 3);
  counters.start(0, 0, false);
  EXPECT_EQ(counters.lineUpTime, 0);
  EXPECT_EQ(counters.createCount, 0);
  EXPECT_FALSE(counters.countPiece().lineUp);
}

}  // namespace
