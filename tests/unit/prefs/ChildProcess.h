#pragma once
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

namespace sf::test {

// Runs body in a forked child and hands back what it returned: empty when all was well, else
// what was wrong. For what the test process itself must not do (give up root, mount a disk).
inline std::string runInChild(const std::function<std::string()>& body) {
  int ends[2];
  if (pipe(ends) != 0) return std::string("pipe failed: ") + std::strerror(errno);
  const pid_t child = fork();
  if (child < 0) return std::string("fork failed: ") + std::strerror(errno);
  if (child == 0) {
    close(ends[0]);
    const std::string result = body();
    const ssize_t written = write(ends[1], result.data(), result.size());
    _exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
  }
  close(ends[1]);
  std::string result;
  char buffer[512];
  for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) result.append(buffer, static_cast<size_t>(n));
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result += " (the child ended with status " + std::to_string(status) + ")";
  return result;
}

// Root ignores file permissions; a player does not. Empty when it worked.
inline std::string becomeAPlayer() {
  if (geteuid() != 0) return {};
  constexpr uid_t nobody = 65534;
  if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) {
    return std::string("cannot give up root: ") + std::strerror(errno);
  }
  return {};
}

// Puts a small disk of its own at dir, seen by this process only. Empty when it worked.
inline std::string mountSmallDisk(const std::string& dir, const std::string& size) {
  if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
    return std::string("cannot make a mount namespace: ") + std::strerror(errno);
  }
  if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount("tmpfs", dir.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0) {
    return std::string("cannot mount a small disk: ") + std::strerror(errno);
  }
  return {};
}

}  // namespace sf::test
