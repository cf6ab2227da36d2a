#pragma once
#include <array>
#include <cstdint>
#include <string>

// Latencies in microseconds, kept in buckets that are 1 µs wide up to 1 ms and then grow by
// about 1 %, so that percentiles are exact enough and adding one costs nothing.
class LatencyHistogram {
 public:
  void add(std::uint64_t micros);
  void merge(const LatencyHistogram& other);
  std::uint64_t count() const { return count_; }
  // The smallest latency that `fraction` of the samples do not exceed.
  double percentile(double fraction) const;
  double max() const { return static_cast<double>(max_); }
  // "p50 0.123 ms  p90 ...  p99 ...  p99.9 ...  max ...".
  std::string summary() const;

 private:
  static constexpr std::size_t bucketCount = 2048;
  static std::size_t bucketOf(std::uint64_t micros);
  static double upperOf(std::size_t bucket);

  std::array<std::uint64_t, bucketCount> buckets_{};
  std::uint64_t count_ = 0;
  std::uint64_t max_ = 0;
};
