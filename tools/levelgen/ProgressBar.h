#pragma once
#include <cstdio>
#include <string>

// A one-line bar on a terminal for the long runs: "[#####.....] 1517/3030 levels".
class ProgressBar {
 public:
  ProgressBar(std::string what, int total, std::FILE* out = stderr);
  void show(int done);
  void finish();

 private:
  std::string what_;
  int total_;
  std::FILE* out_;
  int shown_ = -1;
};
