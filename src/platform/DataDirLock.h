#pragma once
#include <string>

namespace sf {

// One running game per data directory: two copies that each keep the settings in memory would
// overwrite each other's progress. The lock is an flock on <dir>/stackfall.lock held for the
// life of this object; the kernel lets go of it with the process however it ends, so a game that
// was killed never blocks the next start.
class DataDirLock {
 public:
  enum class State {
    Held,
    // Another running copy holds it.
    Taken,
    // No lock file could be had (a read-only directory, say); nothing there can be written either.
    Unavailable,
  };

  explicit DataDirLock(const std::string& dir);
  ~DataDirLock();
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;

  State state() const { return state_; }

  static constexpr const char* fileName = "stackfall.lock";

 private:
  int fd_ = -1;
  State state_ = State::Unavailable;
};

}  // namespace sf
