#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

namespace sf {
namespace {

std::string reason() { return std::strerror(errno); }

std::string uniqueSuffix() {
  static thread_local std::mt19937_64 bits{std::random_device{}()};
  return ".new-" + std::to_string(::getpid()) + "-" + std::to_string(bits());
}

bool writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Makes the new name itself survive a power cut.
void syncDirectoryOf(const std::string& path) {
  const std::string dir = std::filesystem::path(path).parent_path().string();
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool AtomicFile::write(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
  const std::string temporary = path + uniqueSuffix();
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot create " + temporary + " (" + reason() + ")";
    return false;
  }
  const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
  if (!written) error = "cannot write " + temporary + " (" + reason() + ")";
  const bool closed = ::close(fd) == 0;
  if (written && !closed) error = "cannot close " + temporary + " (" + reason() + ")";
  if (written && closed && ::rename(temporary.c_str(), path.c_str()) == 0) {
    syncDirectoryOf(path);
    return true;
  }
  if (written && closed) error = "cannot rename " + temporary + " to " + path + " (" + reason() + ")";
  ::unlink(temporary.c_str());
  return false;
}

std::optional<std::vector<std::uint8_t>> AtomicFile::read(const std::string& path, std::size_t maxBytes,
                                                          std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open " + path + " (" + reason() + ")";
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  std::string problem;
  std::uint8_t chunk[16384];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) problem = "cannot read " + path + " (" + reason() + ")";
    if (n <= 0) break;
    if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
      problem = path + " is larger than " + std::to_string(maxBytes) + " bytes";
      break;
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  ::close(fd);
  if (problem.empty()) return bytes;
  error = problem;
  return std::nullopt;
}

}  // namespace sf
