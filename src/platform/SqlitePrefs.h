#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/MemoryPrefs.h"
#include "platform/Prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace sf {

// The settings on disk: <dir>/settings.db, an SQLite file in WAL mode with a full sync on every
// commit, so a write that has returned survives the process being killed at any moment.
//
// All settings are also held in memory; reads come from there. A store that turns out damaged
// when opened is moved aside (settings.db.broken-<UTC time>) and replaced by a fresh one. When no
// store on disk can be had, or a write fails, the value lives in memory for the rest of the run.
// Every such case is logged, because the player would otherwise lose settings without a word.
class SqlitePrefs : public Prefs {
 public:
  explicit SqlitePrefs(const std::string& dir);
  ~SqlitePrefs() override;
  SqlitePrefs(const SqlitePrefs&) = delete;
  SqlitePrefs& operator=(const SqlitePrefs&) = delete;

  int getInt(const std::string& key) override;
  std::string getString(const std::string& key) override;
  void setInt(const std::string& key, int value) override;
  void setString(const std::string& key, const std::string& value) override;
  bool hasKey(const std::string& key) override;
  void deleteAll() override;

  // False when the settings are kept in memory only for this run.
  bool persistent() const;

 private:
  struct Outcome;
  struct DbCloser {
    void operator()(sqlite3* db) const;
  };
  struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const;
  };
  using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

  void open();
  void openAfterMovingAside(const std::string& reason);
  Outcome openStore();
  Outcome connect();
  Outcome configure();
  Outcome checkIntegrity();
  Outcome checkLayout();
  Outcome createTable();
  Outcome prepareStatements();
  Outcome load();
  Outcome failure(int code) const;
  void closeStore();
  bool moveAside(std::string& movedTo, std::string& error) const;
  // Runs one prepared write as its own transaction; the error text when it failed.
  std::optional<std::string> runWrite(sqlite3_stmt* statement);
  void reportUnsaved(const std::string& key, const std::string& error) const;

  std::string dir_;
  std::string path_;
  MemoryPrefs cache_;
  // Declared after the connection so they are finalized before it closes.
  std::unique_ptr<sqlite3, DbCloser> db_;
  Statement upsertInt_;
  Statement upsertText_;
  Statement eraseAll_;
};

}  // namespace sf
