#include "platform/SqlitePrefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/DataDir.h"
#include "platform/Log.h"

namespace sf {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "settings.db";
constexpr const char* kMemoryOnly = "settings are kept in memory for this run only";
// Another copy of the game writing at the same moment is the only contention; waiting longer would
// stall a frame for nothing.
constexpr int kBusyMillis = 250;
// Exactly one of the two value columns is set: an int and a text under one key never coexist.
#define SETTINGS_TABLE                                                            \
  "settings (key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT, " \
  "CHECK ((int_value IS NULL) <> (text_value IS NULL))) STRICT, WITHOUT ROWID"
constexpr const char* kCreateTable = "CREATE TABLE IF NOT EXISTS " SETTINGS_TABLE;
// SQLite keeps the definition without the IF NOT EXISTS.
constexpr const char* kStoredTable = "CREATE TABLE " SETTINGS_TABLE;
#undef SETTINGS_TABLE
constexpr const char* kUpsertInt =
    "INSERT INTO settings (key, int_value, text_value) VALUES (?1, ?2, NULL) "
    "ON CONFLICT (key) DO UPDATE SET int_value = excluded.int_value, text_value = NULL";
constexpr const char* kUpsertText =
    "INSERT INTO settings (key, int_value, text_value) VALUES (?1, NULL, ?2) "
    "ON CONFLICT (key) DO UPDATE SET int_value = NULL, text_value = excluded.text_value";
constexpr const char* kEraseAll = "DELETE FROM settings";
constexpr const char* kLoadAll = "SELECT key, int_value, text_value FROM settings";

// Only these say the file's content is bad; anything else (permissions, I/O, a full disk) is about
// the surroundings, and moving a sound store aside for that would throw the player's settings away.
// Only trouble with the surroundings (the disk, the permissions, another process, memory) leaves
// the file where it is; anything else the file itself gave is damage, and the file is moved aside.
bool isDamage(int code) {
  switch (code & 0xff) {
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_FULL:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_INTERRUPT:
      return false;
    default:
      return true;
  }
}

std::string columnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)))
              : std::string();
}

// Runs sql and gathers the first column of each row.
int collect(sqlite3* db, const char* sql, std::vector<std::string>& rows) {
  sqlite3_stmt* statement = nullptr;
  int code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  while (code == SQLITE_OK && (code = sqlite3_step(statement)) == SQLITE_ROW) {
    rows.push_back(columnText(statement, 0));
    code = SQLITE_OK;
  }
  sqlite3_finalize(statement);
  return code == SQLITE_DONE ? SQLITE_OK : code;
}

void bindKey(sqlite3_stmt* statement, const std::string& key) {
  sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string utcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  std::array<char, 32> text{};
  std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &parts);
  return text.data();
}

bool anyExists(const std::string& base) {
  std::error_code ignored;
  return fs::exists(base, ignored) || fs::exists(base + "-wal", ignored) ||
         fs::exists(base + "-shm", ignored);
}

// Two damaged stores within one second must not overwrite each other's evidence.
std::string unusedBrokenName(const std::string& path) {
  const std::string base = path + ".broken-" + utcStamp();
  std::string name = base;
  for (int n = 2; anyExists(name); ++n) name = base + "-" + std::to_string(n);
  return name;
}

// Makes a newly created file's name itself survive a power cut.
void syncDirectory(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

struct SqlitePrefs::Outcome {
  enum class Kind { Ready, Damaged, Unavailable };
  Kind kind = Kind::Ready;
  std::string reason;
};

void SqlitePrefs::DbCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

void SqlitePrefs::StatementFinalizer::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

SqlitePrefs::SqlitePrefs(const std::string& dir) : dir_(dir), path_((fs::path(dir) / kFileName).string()) {
  open();
}

SqlitePrefs::~SqlitePrefs() = default;

void SqlitePrefs::open() {
  std::string error;
  if (!DataDir::create(dir_, error)) {
    Log::line("settings store unavailable: " + error + "; " + kMemoryOnly);
    return;
  }
  const Outcome first = openStore();
  if (first.kind == Outcome::Kind::Ready) return;
  closeStore();
  if (first.kind == Outcome::Kind::Damaged) {
    openAfterMovingAside(first.reason);
    return;
  }
  Log::line("settings store " + path_ + " could not be opened (" + first.reason + "); " + kMemoryOnly);
}

void SqlitePrefs::openAfterMovingAside(const std::string& reason) {
  std::string movedTo;
  std::string error;
  if (!moveAside(movedTo, error)) {
    Log::line("settings store " + path_ + " could not be read (" + reason + ") nor moved aside (" + error +
              "); " + kMemoryOnly);
    return;
  }
  Log::line("settings store " + path_ + " could not be read (" + reason + "); moved aside to " + movedTo +
            ", starting from defaults");
  const Outcome fresh = openStore();
  if (fresh.kind == Outcome::Kind::Ready) return;
  closeStore();
  Log::line("settings store " + path_ + " could not be created (" + fresh.reason + "); " + kMemoryOnly);
}

SqlitePrefs::Outcome SqlitePrefs::openStore() {
  std::error_code ignored;
  const bool creating = !fs::exists(path_, ignored);
  // Nothing is written before the file has been found sound, so a store moved aside is kept as found.
  for (auto step : {&SqlitePrefs::connect, &SqlitePrefs::checkIntegrity, &SqlitePrefs::checkLayout,
                    &SqlitePrefs::configure, &SqlitePrefs::createTable, &SqlitePrefs::prepareStatements,
                    &SqlitePrefs::load}) {
    Outcome outcome = (this->*step)();
    if (outcome.kind != Outcome::Kind::Ready) return outcome;
  }
  sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  if (creating) syncDirectory(dir_);
  return {};
}

SqlitePrefs::Outcome SqlitePrefs::connect() {
  sqlite3* db = nullptr;
  const int code = sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // A failed open still hands back a handle that must be closed.
  db_.reset(db);
  if (code != SQLITE_OK) return failure(code);
  sqlite3_extended_result_codes(db, 1);
  // Closing must not fold a log into a file that is about to be moved aside; re-enabled once sound.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db, kBusyMillis);
  return {};
}

SqlitePrefs::Outcome SqlitePrefs::configure() {
  std::vector<std::string> mode;
  if (const int code = collect(db_.get(), "PRAGMA journal_mode = WAL", mode); code != SQLITE_OK) {
    return failure(code);
  }
  if (mode.empty() || mode.front() != "wal") {
    return {Outcome::Kind::Unavailable, "the journal cannot be switched to WAL"};
  }
  // FULL syncs the log on every commit: a write that returned is on the disk, not just in the cache.
  const int code = sqlite3_exec(db_.get(), "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
  return code == SQLITE_OK ? Outcome{} : failure(code);
}

SqlitePrefs::Outcome SqlitePrefs::checkIntegrity() {
  std::vector<std::string> problems;
  // The full check, not the quick one: keys out of order pass the quick check, and a write into
  // such a tree is read back wrong. A store of settings is small enough to check in full.
  if (const int code = collect(db_.get(), "PRAGMA integrity_check", problems); code != SQLITE_OK) {
    return failure(code);
  }
  if (problems.size() == 1 && problems.front() == "ok") return {};
  const std::string first = problems.empty() ? "no answer" : problems.front();
  return {Outcome::Kind::Damaged, "integrity check failed: " + first};
}

SqlitePrefs::Outcome SqlitePrefs::checkLayout() {
  std::vector<std::string> tables;
  if (const int code = collect(db_.get(), "SELECT sql FROM sqlite_schema", tables); code != SQLITE_OK) {
    return failure(code);
  }
  if (tables.empty() || (tables.size() == 1 && tables.front() == kStoredTable)) return {};
  return {Outcome::Kind::Damaged, "it holds tables other than the settings table"};
}

SqlitePrefs::Outcome SqlitePrefs::createTable() {
  const int code = sqlite3_exec(db_.get(), kCreateTable, nullptr, nullptr, nullptr);
  return code == SQLITE_OK ? Outcome{} : failure(code);
}

SqlitePrefs::Outcome SqlitePrefs::prepareStatements() {
  const std::array<std::pair<Statement*, const char*>, 3> wanted{
      {{&upsertInt_, kUpsertInt}, {&upsertText_, kUpsertText}, {&eraseAll_, kEraseAll}}};
  for (const auto& [slot, sql] : wanted) {
    sqlite3_stmt* statement = nullptr;
    const int code = sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    slot->reset(statement);
    if (code != SQLITE_OK) return failure(code);
  }
  return {};
}

SqlitePrefs::Outcome SqlitePrefs::load() {
  sqlite3_stmt* raw = nullptr;
  int code = sqlite3_prepare_v2(db_.get(), kLoadAll, -1, &raw, nullptr);
  const Statement statement(raw);
  if (code != SQLITE_OK) return failure(code);
  while ((code = sqlite3_step(raw)) == SQLITE_ROW) {
    const std::string key = columnText(raw, 0);
    const bool isInt = sqlite3_column_type(raw, 1) == SQLITE_INTEGER;
    const bool isText = sqlite3_column_type(raw, 2) == SQLITE_TEXT;
    const sqlite3_int64 number = sqlite3_column_int64(raw, 1);
    if (isInt == isText || (isInt && (number < INT_MIN || number > INT_MAX))) {
      return {Outcome::Kind::Damaged, "the entry \"" + key + "\" holds no readable value"};
    }
    if (isInt) {
      cache_.setInt(key, static_cast<int>(number));
    } else {
      cache_.setString(key, columnText(raw, 2));
    }
  }
  return code == SQLITE_DONE ? Outcome{} : failure(code);
}

SqlitePrefs::Outcome SqlitePrefs::failure(int code) const {
  const std::string message = db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(code);
  return {isDamage(code) ? Outcome::Kind::Damaged : Outcome::Kind::Unavailable, message};
}

void SqlitePrefs::closeStore() {
  upsertInt_.reset();
  upsertText_.reset();
  eraseAll_.reset();
  db_.reset();
  cache_.deleteAll();
}

bool SqlitePrefs::moveAside(std::string& movedTo, std::string& error) const {
  movedTo = unusedBrokenName(path_);
  // The log goes first: left behind next to a fresh store, SQLite would replay it into that store.
  std::error_code failure;
  for (const char* suffix : {"-wal", "-shm", ""}) {
    std::error_code ignored;
    if (fs::exists(path_ + suffix, ignored)) fs::rename(path_ + suffix, movedTo + suffix, failure);
    if (failure) {
      error = failure.message();
      return false;
    }
  }
  return true;
}

std::optional<std::string> SqlitePrefs::runWrite(sqlite3_stmt* statement) {
  const int code = sqlite3_step(statement);
  std::optional<std::string> error;
  if (code != SQLITE_DONE) error = sqlite3_errmsg(db_.get());
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return error;
}

void SqlitePrefs::reportUnsaved(const std::string& key, const std::string& error) const {
  Log::line("settings store " + path_ + ": could not save \"" + key + "\" (" + error +
            "); the value is kept in memory for this run only");
}

int SqlitePrefs::getInt(const std::string& key) { return cache_.getInt(key); }

std::string SqlitePrefs::getString(const std::string& key) { return cache_.getString(key); }

bool SqlitePrefs::hasKey(const std::string& key) { return cache_.hasKey(key); }

void SqlitePrefs::setInt(const std::string& key, int value) {
  cache_.setInt(key, value);
  if (!db_) return;
  bindKey(upsertInt_.get(), key);
  sqlite3_bind_int(upsertInt_.get(), 2, value);
  if (const auto error = runWrite(upsertInt_.get())) reportUnsaved(key, *error);
}

void SqlitePrefs::setString(const std::string& key, const std::string& value) {
  cache_.setString(key, value);
  if (!db_) return;
  bindKey(upsertText_.get(), key);
  sqlite3_bind_text64(upsertText_.get(), 2, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8);
  if (const auto error = runWrite(upsertText_.get())) reportUnsaved(key, *error);
}

void SqlitePrefs::deleteAll() {
  cache_.deleteAll();
  if (!db_) return;
  if (const auto error = runWrite(eraseAll_.get())) {
    Log::line("settings store " + path_ + ": could not erase the stored settings (" + *error +
              "); they are erased in memory for this run only");
  }
}

bool SqlitePrefs::persistent() const { return db_ != nullptr; }

}  // namespace sf
