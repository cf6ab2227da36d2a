#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace sf {

// A sound held in memory: interleaved signed 16-bit samples.
struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 2;
  std::vector<std::int16_t> samples;

  float length() const {
    if (sampleRate <= 0 || channels <= 0) return 0.0f;
    return static_cast<float>(samples.size() / static_cast<std::size_t>(channels)) / static_cast<float>(sampleRate);
  }
};

}  // namespace sf
