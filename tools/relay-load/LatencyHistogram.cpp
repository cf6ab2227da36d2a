#include "LatencyHistogram.h"

#include <cmath>
#include <cstdio>

namespace {
constexpr double linearLimit = 1000.0;
constexpr double growth = 1.01;
}  // namespace

std::size_t LatencyHistogram::bucketOf(std::uint64_t micros) {
  if (micros < linearLimit) return static_cast<std::size_t>(micros);
  const auto b = static_cast<std::size_t>(linearLimit + std::log(static_cast<double>(micros) / linearLimit) / std::log(growth));
  return b < bucketCount ? b : bucketCount - 1;
}

double LatencyHistogram::upperOf(std::size_t bucket) {
  if (bucket < linearLimit) return static_cast<double>(bucket + 1);
  return linearLimit * std::pow(growth, static_cast<double>(bucket) - linearLimit + 1);
}

void LatencyHistogram::add(std::uint64_t micros) {
  ++buckets_[bucketOf(micros)];
  ++count_;
  if (micros > max_) max_ = micros;
}

void LatencyHistogram::merge(const LatencyHistogram& other) {
  for (std::size_t i = 0; i < bucketCount; ++i) buckets_[i] += other.buckets_[i];
  count_ += other.count_;
  if (other.max_ > max_) max_ = other.max_;
}

double LatencyHistogram::percentile(double fraction) const {
  if (count_ == 0) return 0.0;
  const auto wanted = static_cast<std::uint64_t>(std::ceil(fraction * static_cast<double>(count_)));
  std::uint64_t seen = 0;
  for (std::size_t i = 0; i < bucketCount; ++i) {
    seen += buckets_[i];
    if (seen >= wanted) return upperOf(i);
  }
  return max();
}

std::string LatencyHistogram::summary() const {
  char text[160];
  std::snprintf(text, sizeof text, "p50 %.3f ms  p90 %.3f ms  p99 %.3f ms  p99.9 %.3f ms  max %.3f ms  (%llu samples)",
                percentile(0.5) / 1000, percentile(0.9) / 1000, percentile(0.99) / 1000, percentile(0.999) / 1000,
                max() / 1000, static_cast<unsigned long long>(count_));
  return text;
}
