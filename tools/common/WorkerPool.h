#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Runs the jobs of a long measurement in worker processes, one engine each (the engine exists
// once per process), and hands back each job's one-line answer in job order, so the result does
// not depend on how many workers ran. A job may report how far it has come, for the progress bar.
class WorkerPool {
 public:
  using Progress = std::function<void(double fraction)>;
  using Job = std::function<std::string(int job, const Progress& progress)>;

  // None when a worker died or an answer went missing.
  static std::optional<std::vector<std::string>> run(int count, int workers, const Job& job,
                                                     const std::function<void(double done)>& shown);
};
