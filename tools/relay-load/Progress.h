#pragma once
#include <chrono>
#include <string>

// One line on stderr that a long run keeps rewriting: a bar of the time gone and a status.
class Progress {
 public:
  Progress(std::string what, double seconds);
  // Redraws at most a few times a second.
  void show(const std::string& status);
  void finish();

 private:
  std::string what_;
  double seconds_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDrawn_;
};
