#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "platform/SqlitePrefs.h"
#include "unit/prefs/LogCapture.h"
#include "unit/prefs/TempDir.h"

namespace sf {
namespace {

namespace fs = std::filesystem;
using test::LogCapture;
using test::TempDir;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void runSql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

std::vector<std::string> brokenStores(const TempDir& dir) {
  std::vector<std::string> names;
  const std::regex pattern(R"(settings\.db\.broken-\d{8}-\d{6}(-\d+)?)");
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (std::regex_match(name, pattern)) names.push_back(name);
  }
  return names;
}

struct Damage {
  std::string name;
  std::function<void(const TempDir&)> inflict;
};

void garbage(const TempDir& dir) {
  std::string text;
  while (text.size() < 8192) text += "not a settings store, just some text. ";
  writeFile(dir.file("settings.db"), text);
  writeFile(dir.file("settings.db-wal"), "stray log of the garbage");
}

// A store cut short, as a disk that filled up while copying it back from a backup would leave.
void truncated(const TempDir& dir) {
  {
    SqlitePrefs prefs(dir.path());
    for (int i = 0; i < 300; ++i) prefs.setString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
  }
  const std::string path = dir.file("settings.db");
  fs::resize_file(path, fs::file_size(path) / 2 + 100);
}

void foreignTables(const TempDir& dir) {
  runSql(dir.file("settings.db"),
         "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1);");
}

void otherSettingsLayout(const TempDir& dir) {
  runSql(
      dir.file("settings.db"),
      "CREATE TABLE settings (key TEXT PRIMARY KEY, value); INSERT INTO settings VALUES ('gold', 'lots');");
}

// A header that names a schema format SQLite does not know: the open fails with a plain error,
// not a corruption code, and the file is damaged all the same.
void unknownSchemaFormat(const TempDir& dir) {
  { SqlitePrefs prefs(dir.path()); prefs.setInt("gold", 5); }
  std::string bytes = readFile(dir.file("settings.db"));
  bytes[47] = 5;
  writeFile(dir.file("settings.db"), bytes);
}

// Keys out of order in the table's tree: the quick check passes it, writes are read back wrong.
void keysOutOfOrder(const TempDir& dir) {
  writeFile(dir.file("settings.db"), readFile(STACKFALL_SOURCE_DIR "/tests/unit/prefs/keys-out-of-order.db"));
}

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

class SqlitePrefsDamageTest : public ::testing::TestWithParam<Damage> {};

TEST_P(SqlitePrefsDamageTest, DamagedStoreIsMovedAsideWithALogLineAndAFreshOneTakesOver) {
  TempDir dir;
  GetParam().inflict(dir);
  const std::string original = readFile(dir.file("settings.db"));
  const std::string originalLog = readFile(dir.file("settings.db-wal"));
  LogCapture log;
  {
    SqlitePrefs prefs(dir.path());
    EXPECT_TRUE(prefs.persistent());
    EXPECT_FALSE(prefs.hasKey("gold"));
    EXPECT_FALSE(prefs.hasKey("key1"));
    prefs.setInt("gold", 40);
  }
  const auto broken = brokenStores(dir);
  ASSERT_EQ(broken.size(), 1u);
  EXPECT_TRUE(readFile(dir.file(broken[0])) == original) << "the damaged file is kept as it was";
  if (!originalLog.empty()) {
    EXPECT_EQ(readFile(dir.file(broken[0] + "-wal")), originalLog) << "its log goes with it";
  }

  ASSERT_EQ(log.lines().size(), 1u);
  const std::string& line = log.lines()[0];
  EXPECT_NE(line.find(dir.file("settings.db") + " could not be read ("), std::string::npos) << line;
  EXPECT_NE(line.find("moved aside to " + dir.file(broken[0]) + ", starting from defaults"),
            std::string::npos)
      << line;

  SqlitePrefs reopened(dir.path());
  EXPECT_EQ(reopened.getInt("gold"), 40);
  EXPECT_EQ(log.lines().size(), 1u) << "the fresh store opens without complaint";
}

INSTANTIATE_TEST_SUITE_P(Damages, SqlitePrefsDamageTest,
                         ::testing::Values(Damage{"Garbage", garbage}, Damage{"Truncated", truncated},
                                           Damage{"ForeignTables", foreignTables},
                                           Damage{"OtherSettingsLayout", otherSettingsLayout},
                                           Damage{"UnknownSchemaFormat", unknownSchemaFormat},
                                           Damage{"KeysOutOfOrder", keysOutOfOrder}),
                         [](const auto& info) { return info.param.name; });

TEST(SqlitePrefsDamage, AnEarlierBrokenStoreIsNeverOverwritten) {
  TempDir dir;
  LogCapture log;
  for (const char* content : {"first damaged store", "second damaged store"}) {
    writeFile(dir.file("settings.db"), std::string(content) + std::string(4096, '#'));
    SqlitePrefs prefs(dir.path());
  }
  const auto broken = brokenStores(dir);
  ASSERT_EQ(broken.size(), 2u);
  EXPECT_TRUE(readFile(dir.file(broken[0])) != readFile(dir.file(broken[1])));
}

TEST(SqlitePrefsUnavailable, UncreatableDirectoryFallsBackToMemoryAndSaysSo) {
  TempDir dir;
  writeFile(dir.file("occupied"), "a file where the directory should go");
  LogCapture log;
  SqlitePrefs prefs(dir.file("occupied/stackfall"));
  EXPECT_FALSE(prefs.persistent());
  prefs.setString("buyBlock", "1,0,");
  EXPECT_EQ(prefs.getString("buyBlock"), "1,0,");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("could not create data directory " + dir.file("occupied/stackfall")),
            std::string::npos)
      << log.lines()[0];
  EXPECT_NE(log.lines()[0].find("kept in memory for this run only"), std::string::npos) << log.lines()[0];
}

// A store that cannot be opened for reasons outside the file must not be moved aside: it may be sound.
TEST(SqlitePrefsUnavailable, UnopenableStoreIsLeftInPlace) {
  TempDir dir;
  fs::create_directory(dir.file("settings.db"));
  LogCapture log;
  SqlitePrefs prefs(dir.path());
  EXPECT_FALSE(prefs.persistent());
  prefs.setInt("snd", 1);
  EXPECT_EQ(prefs.getInt("snd"), 1);
  EXPECT_TRUE(fs::is_directory(dir.file("settings.db")));
  EXPECT_TRUE(brokenStores(dir).empty());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find(dir.file("settings.db") + " could not be opened ("), std::string::npos)
      << log.lines()[0];
}

// Another connection holding the write lock makes every write fail, as a full disk would.
TEST(SqlitePrefsWriteFailure, FailedWritesAreLoggedAndKeptForThisRunOnly) {
  TempDir dir;
  LogCapture log;
  SqlitePrefs prefs(dir.path());
  prefs.setInt("bgm", 1);
  sqlite3* blocker = nullptr;
  ASSERT_EQ(sqlite3_open(dir.file("settings.db").c_str(), &blocker), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(blocker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  prefs.setInt("gold", 5);
  prefs.deleteAll();
  prefs.setString("clearLevel", "1,");
  EXPECT_EQ(prefs.getString("clearLevel"), "1,");
  EXPECT_FALSE(prefs.hasKey("bgm"));
  sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(blocker);

  ASSERT_EQ(log.lines().size(), 3u);
  EXPECT_NE(log.lines()[0].find("could not save \"gold\""), std::string::npos) << log.lines()[0];
  EXPECT_NE(log.lines()[0].find("kept in memory for this run only"), std::string::npos) << log.lines()[0];
  EXPECT_NE(log.lines()[1].find("could not erase the stored settings"), std::string::npos) << log.lines()[1];
  EXPECT_NE(log.lines()[2].find("could not save \"clearLevel\""), std::string::npos) << log.lines()[2];

  prefs.setInt("snd", 1);
  EXPECT_EQ(log.lines().size(), 3u) << "writes succeed again once the lock is gone";
  SqlitePrefs reopened(dir.path());
  EXPECT_FALSE(reopened.hasKey("gold"));
  EXPECT_FALSE(reopened.hasKey("clearLevel"));
  EXPECT_EQ(reopened.getInt("bgm"), 1) << "the erase never reached the disk";
  EXPECT_EQ(reopened.getInt("snd"), 1);
}

}  // namespace
}  // namespace sf
