#include "art/AudioBuffer.h"

#include <algorithm>
#include <cmath>

namespace art {

AudioBuffer::AudioBuffer(float seconds, bool looping)
    : left_(static_cast<std::size_t>(std::lround(seconds * static_cast<float>(rate))), 0.0f),
      right_(left_.size(), 0.0f),
      looping_(looping) {}

void AudioBuffer::mix(const AudioBuffer& other) {
  std::size_t n = std::min(frames(), other.frames());
  for (std::size_t i = 0; i < n; ++i) {
    left_[i] += other.left_[i];
    right_[i] += other.right_[i];
  }
}

sf::AudioClip AudioBuffer::toClip(const std::string& name, float peak) const {
  float loudest = 1e-6f;
  for (std::size_t i = 0; i < left_.size(); ++i) loudest = std::max({loudest, std::abs(left_[i]), std::abs(right_[i])});
  float gain = peak / loudest;
  sf::AudioClip clip;
  clip.name = name;
  clip.sampleRate = rate;
  clip.channels = 2;
  clip.samples.resize(left_.size() * 2);
  for (std::size_t i = 0; i < left_.size(); ++i) {
    clip.samples[i * 2] = static_cast<std::int16_t>(std::lround(std::clamp(left_[i] * gain, -1.0f, 1.0f) * 32767.0f));
    clip.samples[i * 2 + 1] = static_cast<std::int16_t>(std::lround(std::clamp(right_[i] * gain, -1.0f, 1.0f) * 32767.0f));
  }
  return clip;
}

}  // namespace art
