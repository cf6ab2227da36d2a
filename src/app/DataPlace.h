#pragma once
#include <optional>
#include <string>

#include "platform/DataDirLock.h"
#include "platform/SqlitePrefs.h"

// Where this run keeps its files, and whether another running copy of the game holds them: two
// copies writing one data directory would overwrite each other's progress.
class DataPlace {
 public:
  explicit DataPlace(const std::optional<std::string>& explicitDir);

  const std::string& dir() const { return dir_; }
  // The directory exists and can hold files.
  bool usable() const { return usable_; }
  // Another running copy holds it.
  bool shared() const;
  // This run may write there.
  bool writable() const { return usable_ && !shared(); }
  // How this run opens a settings store there.
  sf::SqlitePrefs::Access access() const;
  // A file's path in the directory; empty when there is no directory to hold it.
  std::string file(const std::string& name) const;

 private:
  std::string dir_;
  bool usable_ = false;
  std::optional<sf::DataDirLock> lock_;
};
