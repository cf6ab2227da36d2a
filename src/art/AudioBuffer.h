#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/AudioClip.h"

namespace art {

// A stereo sound being mixed in floats. A looping buffer wraps whatever runs past its end back to
// its start, so a music track loops without a click: the tail of its last bar sounds over the
// beginning of the first, just as it will when the track repeats.
class AudioBuffer {
 public:
  static constexpr int rate = 22050;

  AudioBuffer(float seconds, bool looping);

  std::size_t frames() const { return left_.size(); }
  // Adds one sample at a frame, panned from -1 (left) to 1 (right). Frames past the end are
  // dropped, or wrapped when looping.
  void add(std::size_t frame, float value, float pan) {
    if (frame >= left_.size()) {
      if (!looping_) return;
      frame %= left_.size();
    }
    left_[frame] += value * (1.0f - pan) * 0.5f;
    right_[frame] += value * (1.0f + pan) * 0.5f;
  }
  // Adds another buffer of the same length (a part of the same track mixed on another thread).
  void mix(const AudioBuffer& other);
  // The finished clip, scaled so that its loudest sample reaches `peak` of full scale.
  sf::AudioClip toClip(const std::string& name, float peak = 0.85f) const;

 private:
  std::vector<float> left_;
  std::vector<float> right_;
  bool looping_;
};

}  // namespace art
