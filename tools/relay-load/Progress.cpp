/*
 * Draws a time bar on stderr: the constructor starts the clock, show redraws the line in place and
 * finish moves off it.
 */
#include "Progress.h"

#include <algorithm>
#include <cstdio>

Progress::Progress(std::string what, double seconds)
    : what_(std::move(what)), seconds_(seconds), start_(std::chrono::steady_clock::now()) {}

void Progress::show(const std::string& status) {
  const auto now = std::chrono::steady_clock::now();
  if (now - lastDrawn_ < std::chrono::milliseconds(250)) return;
  lastDrawn_ = now;
  const double done = std::clamp(std::chrono::duration<double>(now - start_).count() / seconds_, 0.0, 1.0);
  const int filled = static_cast<int>(done * 30);
  // Erasing to the end of the line clears what a longer earlier status left; 5 of 10 seconds draws
  // 15 marks.
  std::fprintf(stderr, "\r%-10s [%s%s] %3d%%  %s\x1b[K", what_.c_str(), std::string(filled, '#').c_str(),
               std::string(30 - filled, '.').c_str(), static_cast<int>(done * 100), status.c_str());
  std::fflush(stderr);
}

void Progress::finish() { std::fprintf(stderr, "\n"); }
