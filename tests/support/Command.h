#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>

// A shell command a test runs to the end: its exit code (-1 when it did not exit by itself) and
// everything it wrote, the errors included.
struct CommandRun {
  int code;
  std::string output;
};

inline CommandRun runCommand(const std::string& command) {
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  std::string output;
  char buffer[512];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  const int status = pipe ? pclose(pipe) : -1;
  return {status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// The text quoted for the shell, whatever it holds.
inline std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}
