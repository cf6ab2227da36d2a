#include "ProgressBar.h"

#include <algorithm>

ProgressBar::ProgressBar(std::string what, int total, std::FILE* out) : what_(std::move(what)), total_(std::max(total, 1)), out_(out) {}

void ProgressBar::show(int done) {
  constexpr int width = 40;
  const int filled = std::clamp(done * width / total_, 0, width);
  // Redrawn at each whole percent, so a log of the run stays short.
  const int percent = std::clamp(done * 100 / total_, 0, 100);
  if (percent == shown_) return;
  shown_ = percent;
  std::fprintf(out_, "\r[%s%s] %d/%d %s", std::string(static_cast<std::size_t>(filled), '#').c_str(),
               std::string(static_cast<std::size_t>(width - filled), '.').c_str(), done, total_, what_.c_str());
  std::fflush(out_);
}

void ProgressBar::finish() {
  show(total_);
  std::fputc('\n', out_);
}
