#include "WorkerPool.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

// A worker: every job whose number leaves this remainder, its answers and progress down the pipe.
void work(int worker, int workers, int count, const WorkerPool::Job& job, FILE* out) {
  for (int j = worker; j < count; j += workers) {
    const WorkerPool::Progress progress = [&](double fraction) {
      std::fprintf(out, "progress %d %f\n", j, fraction);
      std::fflush(out);
    };
    const std::string answer = job(j, progress);
    std::fprintf(out, "done %d %s\n", j, answer.c_str());
    std::fflush(out);
  }
}

}  // namespace

std::optional<std::vector<std::string>> WorkerPool::run(int count, int workers, const Job& job,
                                                       const std::function<void(double done)>& shown) {
  workers = std::max(1, std::min(workers, count));
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  std::fflush(nullptr);
  for (int w = 0; w < workers; ++w) {
    const pid_t pid = fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
      close(fds[0]);
      FILE* out = fdopen(fds[1], "w");
      work(w, workers, count, job, out);
      std::fclose(out);
      _exit(0);
    }
  }
  close(fds[1]);
  FILE* in = fdopen(fds[0], "r");
  std::map<int, double> progress;
  std::vector<std::optional<std::string>> answers(static_cast<std::size_t>(count));
  static char line[65536];
  while (std::fgets(line, sizeof line, in)) {
    int j = -1;
    double fraction = 0.0;
    int offset = 0;
    if (std::sscanf(line, "progress %d %lf", &j, &fraction) == 2 && j >= 0 && j < count) {
      progress[j] = fraction;
    } else if (std::sscanf(line, "done %d %n", &j, &offset) == 1 && j >= 0 && j < count) {
      std::string answer(line + offset);
      if (!answer.empty() && answer.back() == '\n') answer.pop_back();
      answers[static_cast<std::size_t>(j)] = answer;
      progress[j] = 1.0;
    }
    double done = 0.0;
    for (const auto& [k, f] : progress) done += f;
    if (shown) shown(done);
  }
  std::fclose(in);
  bool failed = false;
  for (int w = 0; w < workers; ++w) {
    int status = 0;
    wait(&status);
    failed = failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
  }
  std::vector<std::string> out;
  for (auto& a : answers) {
    if (!a) return std::nullopt;
    out.push_back(*a);
  }
  if (failed) return std::nullopt;
  return out;
}
