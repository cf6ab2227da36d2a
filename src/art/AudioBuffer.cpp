#include "art/AudioBuffer.h"

#include <algorithm>
#include <cmath>

namespace art {
namespace {
// Rounds half away from zero like lround(), without the library call a sample.
std::int16_t quantised(float value) {
  float v = std::clamp(value, -1.0f, 1.0f) * 32767.0f;
  return static_cast<std::int16_t>(v + (v >= 0.0f ? 0.5f : -0.5f));
}
}  // namespace

AudioBuffer::AudioBuffer(float seconds, bool looping)
    : left_(static_cast<std::size_t>(std::lround(seconds * static_cast<float>(rate))), 0.0f),
      right_(left_.size(), 0.0f),
      looping_(looping) {}

void AudioBuffer::add(std::size_t frame, const float* values, std::size_t count, float pan, float gain) {
  std::size_t size = frames();
  if (size == 0) return;
  float toLeft = gain * (1.0f - pan) * 0.5f, toRight = gain * (1.0f + pan) * 0.5f;
  while (count > 0) {
    if (frame >= size) {
      if (!looping_) return;
      frame %= size;
    }
    std::size_t run = std::min(count, size - frame);
    float* left = &left_[frame];
    float* right = &right_[frame];
    for (std::size_t i = 0; i < run; ++i) {
      left[i] += values[i] * toLeft;
      right[i] += values[i] * toRight;
    }
    values += run, count -= run, frame += run;
  }
}

sf::AudioClip AudioBuffer::toClip(const std::string& name, float peak) const {
  float loudest = 1e-6f;
  for (std::size_t i = 0; i < left_.size(); ++i) loudest = std::max(loudest, std::max(std::abs(left_[i]), std::abs(right_[i])));
  float gain = peak / loudest;
  sf::AudioClip clip;
  clip.name = name;
  clip.sampleRate = rate;
  clip.channels = 2;
  clip.samples.resize(left_.size() * 2);
  for (std::size_t i = 0; i < left_.size(); ++i) {
    clip.samples[i * 2] = quantised(left_[i] * gain);
    clip.samples[i * 2 + 1] = quantised(right_[i] * gain);
  }
  return clip;
}

}  // namespace art
