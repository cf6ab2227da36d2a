/*
 * Checks that LevelCheck accepts the level files in the assets folder and reports levels that are
 * malformed, unplayable or duplicated. The helpers build a sound level as text and swap or drop a
 * single line, and `joined` turns the reported problems into one string to search. The last test
 * works on a temporary copy of the map folder, so the real files are only read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "LevelCheck.h"

namespace {

// The source directory is fixed at build time, so the tests find the maps from whatever directory
// they are started in.
const std::string mapDir = std::string(STACKFALL_SOURCE_DIR) + "/assets/map";

std::string joined(const std::vector<std::string>& problems) {
  std::string all;
  for (const std::string& p : problems) all += p + "\n";
  return all;
}

// A sound stage: a score mission and two low rows of cells.
const std::string kStatus = R"({"startSpeed":"20","maxSpeed":"40","increaseSpeed":"10","upSpeed":"2","lineUp":"0","makeBlock":"0"})";
// A mission is written as kind_count, and "0_0" marks an unused slot, which is allowed for the
// second mission only.
const std::string kMission = R"({"mission1":"1_900","mission2":"0_0"})";
// Eleven values, each followed by a comma, the last one too. The zeros keep the row from being
// full.
const std::string kLowRow = "10,20,0,30,41,0,50,60,0,70,80,";

std::string goodLevel(const std::string& status = kStatus, const std::string& mission = kMission, const std::string& lowRow = kLowRow) {
  std::string text = status + "\n" + mission + "\n";
  for (int row = 18; row >= 2; --row) text += "0,0,0,0,0,0,0,0,0,0,0,\n";
  text += "0,0,10,10,0,0,0,0,20,0,0,\n" + lowRow + "\n";
  return text;
}

std::string withRow(int row, const std::string& line) {
  std::string text = goodLevel();
  std::size_t at = 0;
  for (int i = 0; i < 2 + (18 - row); ++i) at = text.find('\n', at) + 1;
  return text.substr(0, at) + line + text.substr(text.find('\n', at));
}

std::string withoutLine(const std::string& text, int index) {
  std::size_t at = 0;
  for (int i = 0; i < index; ++i) at = text.find('\n', at) + 1;
  // Here the line feed goes as well, so the text becomes one line shorter instead of keeping an
  // empty line.
  return text.substr(0, at) + text.substr(text.find('\n', at) + 1);
}

TEST(LevelCheckTest, EveryCommittedLevelFilePassesAndNoTwoAreAlike) {
  LevelCheck check;
  const std::vector<std::string> problems = check.checkFolder(mapDir);
  EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST(LevelCheckTest, FindsWhatKeepsALevelFromBeingPlayableOrFair) {
  struct Case {
    const char* what;
    std::string text;
    const char* problem;
  };
  const std::vector<Case> cases{
      {"a full row", goodLevel(kStatus, kMission, "10,20,30,30,41,40,50,60,70,70,80,"), "row 0 is full"},
      {"a cell where pieces appear", withRow(16, "0,0,0,0,0,40,0,0,0,0,0,"), "spawn place at row 16, column 5"},
      {"the top of the spawn place", withRow(18, "0,0,0,20,0,0,0,0,0,0,0,"), "spawn place at row 18, column 3"},
      {"a tower under the spawn place", withRow(11, "0,0,0,0,0,0,0,0,30,0,0,"), "too high for room to play at row 11, column 8"},
      {"a tower at the side", withRow(14, "0,0,30,0,0,0,0,0,0,0,0,"), "too high for room to play at row 14, column 2"},
      {"image-8 mission without image 8", goodLevel(kStatus, R"({"mission1":"8_3","mission2":"0_0"})", "10,20,0,30,41,0,50,60,0,70,10,"), "no cell of image 8"},
      {"no lineUp", goodLevel(R"({"startSpeed":"20","increaseSpeed":"0","upSpeed":"0","maxSpeed":"30","makeBlock":"0"})"), "no \"lineUp\""},
      {"an unknown kind", goodLevel(kStatus, R"({"mission1":"6_3","mission2":"0_0"})"), "unknown kind 6"},
      {"a count of nothing", goodLevel(kStatus, R"({"mission1":"2_0","mission2":"0_0"})"), "count of 0"},
      {"an empty first slot", goodLevel(kStatus, R"({"mission1":"0_0","mission2":"2_5"})"), "first mission is empty"},
      {"a mission that is not kind_count", goodLevel(kStatus, R"({"mission1":"2-5","mission2":"0_0"})"), "not kind_count"},
      {"an empty-looking value", goodLevel(kStatus, kMission, "10,20,0,30,5,0,50,60,0,70,80,"), "value 5 at row 0, column 4"},
      {"three locks", goodLevel(kStatus, kMission, "10,20,0,30,43,0,50,60,0,70,80,"), "the game refuses it"},
      {"garbage to clear that never comes", goodLevel(kStatus, R"({"mission1":"19_4","mission2":"0_0"})", "90,90,0,90,0,0,0,0,0,0,0,"), "no garbage rules"},
      {"a lost last value", withRow(1, "0,0,10,10,0,0,0,0,20,0,0"), "line 20 is not 11 values"},
      {"carriage returns", [] { std::string t = goodLevel(); t.insert(t.find('\n'), "\r"); return t; }(), "line feed alone"},
      {"a missing board line", withoutLine(goodLevel(), 2), "has 20 lines"},
      {"a fastest speed below the start", goodLevel(R"({"startSpeed":"50","maxSpeed":"40","increaseSpeed":"0","upSpeed":"0","lineUp":"0","makeBlock":"0"})"), "maxSpeed must be"},
      {"speed-ups of nothing", goodLevel(R"({"startSpeed":"20","maxSpeed":"40","increaseSpeed":"5","upSpeed":"0","lineUp":"0","makeBlock":"0"})"), "no upSpeed"},
  };
  LevelCheck check;
  // The unchanged level must pass first; otherwise a case could find its message without its
  // change being the cause.
  EXPECT_TRUE(check.check(goodLevel(), "good").empty()) << joined(check.check(goodLevel(), "good"));
  for (const Case& c : cases) {
    const std::string found = joined(check.check(c.text, "case"));
    // Searching for a part of the text lets a case report further problems, since one change can
    // break several rules.
    EXPECT_NE(found.find(c.problem), std::string::npos) << c.what << " gave:\n" << found;
  }
}

TEST(LevelCheckTest, AFolderMissingAFileOrRepeatingALevelIsCaught) {
  // The process id keeps test runs at the same time apart, and removing the folder first clears
  // what an earlier run with the same id left behind.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("levelcheck-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  for (const std::string& name : LevelCheck::expectedFiles()) std::filesystem::copy_file(mapDir + "/" + name, dir / name);
  std::filesystem::remove(dir / "2999.txt");
  // Another speed does not make another level: the board and the missions are the same.
  std::ifstream in(mapDir + "/7.txt");
  std::stringstream seven;
  seven << in.rdbuf();
  std::string copy = seven.str();
  // Only the status line up to the first line feed is replaced, so board and missions stay those
  // of level 7.
  copy.replace(0, copy.find('\n'), R"({"startSpeed":"44","maxSpeed":"60","increaseSpeed":"0","upSpeed":"0","lineUp":"0","makeBlock":"0"})");
  // The unnamed stream is destroyed at the end of this statement, which writes out and closes the
  // file before checkFolder reads it.
  std::ofstream(dir / "10012.txt", std::ios::trunc) << copy;

  const std::string found = joined(LevelCheck().checkFolder(dir.string()));
  // The result is already held in `found`, so the folder can go before the checks and is removed
  // even when they fail.
  std::filesystem::remove_all(dir);
  EXPECT_NE(found.find("2999.txt: missing"), std::string::npos) << found;
  EXPECT_NE(found.find("10012.txt: the same board and missions as 7.txt"), std::string::npos) << found;
}

}  // namespace
