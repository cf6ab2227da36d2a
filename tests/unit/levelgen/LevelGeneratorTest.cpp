#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "BoardBuilder.h"
#include "LevelSet.h"
#include "LevelStats.h"
#include "Retakes.h"
#include "StageCurve.h"

namespace {

constexpr std::uint64_t kSeed = 2026;  // the seed the committed files were written with

// The stages the bot check had designed again when the committed files were written.
const Retakes& committedRetakes() {
  static const Retakes retakes = [] {
    std::string error;
    const auto read = Retakes::read(std::string(STACKFALL_SOURCE_DIR) + "/assets/" + Retakes::fileName, error);
    EXPECT_TRUE(read.has_value()) << error;
    return read.value_or(Retakes{});
  }();
  return retakes;
}

std::vector<DesignedLevel> designAll(std::uint64_t seed, int jobs) {
  return LevelSet::generate(LevelSet::plans(), seed, jobs, {}, committedRetakes());
}

// One design of the whole game, shared by the tests that only read it.
const std::vector<DesignedLevel>& levels() {
  static const std::vector<DesignedLevel> all = designAll(kSeed, 2);
  return all;
}

const DesignedLevel& stage(int n) { return levels()[static_cast<std::size_t>(n - 1)]; }
const DesignedLevel& arcade(int n) { return levels()[static_cast<std::size_t>(StageCurve::stages + n - 1)]; }

bool has(const DesignedLevel& s, int kind) { return s.mission1.kind == kind || s.mission2.kind == kind; }

int topRow(const Levels::Cubes& board) {
  for (int row = Levels::rows - 1; row >= 0; --row) {
    for (int v : board[static_cast<std::size_t>(row)])
      if (v != 0) return row;
  }
  return -1;
}

TEST(LevelGeneratorTest, TheSameSeedWritesTheCommittedFilesOnAnyNumberOfThreads) {
  const std::vector<DesignedLevel> alone = designAll(kSeed, 1);
  const std::vector<DesignedLevel> many = designAll(kSeed, 7);
  ASSERT_EQ(alone.size(), 3030u);
  for (std::size_t i = 0; i < alone.size(); ++i) {
    ASSERT_EQ(alone[i].text(), many[i].text()) << alone[i].number;
    std::ifstream in(std::string(STACKFALL_SOURCE_DIR) + "/assets/map/" + std::to_string(alone[i].number) + ".txt", std::ios::binary);
    std::stringstream committed;
    committed << in.rdbuf();
    ASSERT_EQ(alone[i].text(), committed.str()) << "assets/map/" << alone[i].number << ".txt is not what the generator writes";
  }
  const std::vector<DesignedLevel> other = LevelSet::generate(kSeed + 1, 3);
  int differ = 0;
  for (std::size_t i = 0; i < other.size(); ++i) differ += other[i].identity() != alone[i].identity();
  EXPECT_GT(differ, 3000) << "another seed designs other levels";
}

TEST(LevelGeneratorTest, TheStagesGetFasterFullerAndRougherFromBlockToBlock) {
  const std::vector<LevelStats> blocks = LevelStats::blocks(levels(), 100);
  ASSERT_EQ(blocks.size(), 30u);
  for (std::size_t i = 1; i < blocks.size(); ++i) EXPECT_LT(blocks[i].startInterval, blocks[i - 1].startInterval) << "block " << i;
  EXPECT_GT(blocks.front().startInterval, 0.8);
  EXPECT_LT(blocks.back().startInterval, 0.45);
  EXPECT_LT(blocks.front().garbageRows, blocks.back().garbageRows / 2);
  EXPECT_LT(blocks.front().garbageCells, blocks.back().garbageCells / 2);
  EXPECT_LT(blocks.front().filledCells, blocks.back().filledCells / 2);
  EXPECT_LT(blocks.front().paired, 0.3);
  EXPECT_GT(blocks.back().paired, 0.8);
  for (int n = 1; n <= 50; ++n) EXPECT_EQ(stage(n).mission2.kind, 0) << "stage " << n << " should have one mission";
  for (int n = 1; n < 36; ++n) EXPECT_EQ(stage(n).lineUp, 0) << n;
  for (int n = 1; n < 56; ++n) EXPECT_EQ(stage(n).makeBlock, 0) << n;
}

TEST(LevelGeneratorTest, EachMissionKindComesInAloneOnItsOwnStageAndIsUsedLater) {
  const std::map<int, int> introducedOn{{2, 1}, {1, 6}, {3, 11}, {8, 16}, {4, 31}, {19, 41}, {5, 61}};
  for (const auto& [kind, first] : introducedOn) {
    EXPECT_EQ(stage(first).mission1.kind, kind) << "stage " << first;
    EXPECT_EQ(stage(first).mission2.kind, 0) << "stage " << first;
    for (int n = 1; n < first; ++n) EXPECT_FALSE(has(stage(n), kind)) << "kind " << kind << " before its stage, on " << n;
  }
  EXPECT_GE(stage(21).mission1.kind, 11) << "a colour comes in on stage 21";
  std::set<int> used;
  for (const DesignedLevel& s : levels()) used.insert({s.mission1.kind, s.mission2.kind});
  for (int kind : {1, 2, 3, 4, 5, 8, 11, 12, 13, 14, 15, 16, 17, 19}) EXPECT_TRUE(used.count(kind)) << "kind " << kind << " is never used";
}

TEST(LevelGeneratorTest, BoardsServeTheirMissionsAndLocksComeInTwoStrengths) {
  int oneLock = 0, twoLocks = 0;
  for (const DesignedLevel& s : levels()) {
    EXPECT_EQ(has(s, 8), BoardBuilder::count(s.board, 8) > 0) << s.number << ": image-8 cells go with a kind-8 mission";
    for (const MissionSlot& m : {s.mission1, s.mission2}) {
      const int image = m.kind == 19 ? 9 : m.kind - 10;
      if (m.kind >= 11) {
        EXPECT_GT(BoardBuilder::count(s.board, image), 0) << s.number;
      }
    }
    for (const auto& row : s.board) {
      for (int v : row) {
        oneLock += v >= 10 && v % 10 == 1;
        twoLocks += v >= 10 && v % 10 == 2;
        if (v % 10 == 2) {
          EXPECT_GE(s.number, 121) << "two locks this early";
        }
      }
    }
  }
  EXPECT_GT(oneLock, 1000);
  EXPECT_GT(twoLocks, 500);
}

TEST(LevelGeneratorTest, ArcadeLevelsRiseAndTheSprintLevelsSuitTheFastReplay) {
  for (int n = 2; n <= StageCurve::arcadeLevels; ++n) EXPECT_GT(arcade(n).startSpeed, arcade(n - 1).startSpeed) << "arcade level " << n;
  for (int n = StageCurve::firstSprint; n <= StageCurve::lastSprint; ++n) {
    const DesignedLevel& s = arcade(n);
    // After round 30 these come back at 0.09 s and faster: the level's bound must allow it.
    EXPECT_GE(s.maxSpeed, 94) << n;
    EXPECT_EQ(s.increaseSpeed + s.lineUp + s.makeBlock, 0) << n;
    EXPECT_EQ(s.mission2.kind, 0) << n;
    EXPECT_LE(topRow(s.board), 2) << n;
  }
  EXPECT_EQ(arcade(1).mission2.kind, 0);
  EXPECT_GT(arcade(30).lineUp, 0) << "the finale";
}

}  // namespace
