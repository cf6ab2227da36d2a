#include "app/DataPlace.h"

#include "platform/DataDir.h"
#include "platform/Log.h"

DataPlace::DataPlace(const std::optional<std::string>& explicitDir) : dir_(sf::DataDir::resolve(explicitDir)) {
  std::string error;
  usable_ = !dir_.empty() && sf::DataDir::create(dir_, error);
  if (!usable_) sf::Log::line(dir_.empty() ? "no data directory could be found" : error);
  if (usable_) lock_.emplace(dir_);
}

bool DataPlace::shared() const { return lock_ && lock_->state() == sf::DataDirLock::State::Taken; }

sf::SqlitePrefs::Access DataPlace::access() const {
  return shared() ? sf::SqlitePrefs::Access::ReadOnlyCopy : sf::SqlitePrefs::Access::ReadWrite;
}

std::string DataPlace::file(const std::string& name) const { return usable_ ? dir_ + "/" + name : std::string(); }
