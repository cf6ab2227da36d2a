#include "art/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace art {
namespace {
constexpr int kTableSize = 2048;
constexpr float kTwoPi = 6.2831853f;

using Table = std::array<float, kTableSize + 1>;

// Additive tables with few enough partials to stay clean at this sample rate.
Table makeTable(Wave wave) {
  Table t{};
  for (int i = 0; i <= kTableSize; ++i) {
    float ph = kTwoPi * static_cast<float>(i) / kTableSize;
    float v = 0.0f;
    switch (wave) {
      case Wave::Sine:
        v = std::sin(ph);
        break;
      case Wave::Triangle:
        for (int k = 1; k <= 15; k += 2) v += (((k - 1) / 2) % 2 == 0 ? 1.0f : -1.0f) * std::sin(ph * static_cast<float>(k)) / static_cast<float>(k * k);
        v *= 0.81f;
        break;
      case Wave::Square:
        for (int k = 1; k <= 13; k += 2) v += std::sin(ph * static_cast<float>(k)) / static_cast<float>(k);
        v *= 0.8f;
        break;
      case Wave::Saw:
        for (int k = 1; k <= 14; ++k) v += std::sin(ph * static_cast<float>(k)) / static_cast<float>(k);
        v *= 0.55f;
        break;
      case Wave::Organ:
        v = (std::sin(ph) + 0.5f * std::sin(ph * 2) + 0.25f * std::sin(ph * 3) + 0.12f * std::sin(ph * 4)) * 0.55f;
        break;
    }
    t[static_cast<std::size_t>(i)] = v;
  }
  return t;
}

const Table& table(Wave wave) {
  static const std::array<Table, 5> tables = {makeTable(Wave::Sine), makeTable(Wave::Triangle), makeTable(Wave::Square),
                                              makeTable(Wave::Saw), makeTable(Wave::Organ)};
  return tables[static_cast<std::size_t>(wave)];
}

// Steps an envelope one sample at a time; per-sample exp() would cost more than the oscillator.
class Level {
 public:
  Level(const Envelope& e, float length)
      : e_(e), length_(length), dt_(1.0f / static_cast<float>(AudioBuffer::rate)),
        decayStep_(std::exp(-3.0f * dt_ / std::max(e.decay, 1e-4f))) {}
  float next() {
    float t = time_;
    time_ += dt_;
    if (t <= length_) {
      if (t < e_.attack) {
        held_ = t / e_.attack;
      } else {
        fade_ *= decayStep_;
        held_ = e_.sustain + (1.0f - e_.sustain) * fade_;
      }
      return held_;
    }
    float r = (t - length_) / std::max(e_.release, 1e-4f);
    return r >= 1.0f ? 0.0f : held_ * (1.0f - r) * (1.0f - r);
  }

 private:
  Envelope e_;
  float length_;
  float dt_;
  float decayStep_;
  float time_ = 0.0f;
  float fade_ = 1.0f;
  float held_ = 0.0f;
};

std::size_t frameOf(float seconds) { return static_cast<std::size_t>(std::max(0.0f, seconds) * static_cast<float>(AudioBuffer::rate)); }
}  // namespace

float Synth::pitch(float midi) { return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f); }

void Synth::play(AudioBuffer& out, const Tone& tone) {
  const Table& t = table(tone.wave);
  const Table& sine = table(Wave::Sine);
  std::size_t first = frameOf(tone.start);
  std::size_t count = frameOf(tone.length + tone.envelope.release);
  float dt = 1.0f / static_cast<float>(AudioBuffer::rate);
  float total = tone.length + tone.envelope.release;
  float slide = tone.slideTo > 0.0f ? std::pow(tone.slideTo / tone.frequency, dt / total) : 1.0f;
  float f = tone.frequency, phase = 0.0f, wobble = 0.0f, depth = tone.vibrato * 0.0578f;
  Level level(tone.envelope, tone.length);
  for (std::size_t i = 0; i < count; ++i) {
    float step = f * dt;
    if (depth > 0.0f) {
      wobble += 5.5f * dt;
      if (wobble >= 1.0f) wobble -= 1.0f;
      float onset = std::min(static_cast<float>(i) * dt * 3.0f, 1.0f);
      step *= 1.0f + depth * onset * sine[static_cast<std::size_t>(wobble * kTableSize)];
    }
    f *= slide;
    phase += step;
    if (phase >= 1.0f) phase -= std::floor(phase);
    float pos = phase * kTableSize;
    auto idx = static_cast<std::size_t>(pos);
    float v = t[idx] + (t[idx + 1] - t[idx]) * (pos - static_cast<float>(idx));
    out.add(first + i, v * level.next() * tone.volume, tone.pan);
  }
}

void Synth::play(AudioBuffer& out, const NoiseBurst& burst) {
  std::size_t first = frameOf(burst.start);
  std::size_t count = frameOf(burst.length + burst.envelope.release);
  std::uint32_t state = burst.seed * 747796405u + 2891336453u;
  float low = 0.0f, dt = 1.0f / static_cast<float>(AudioBuffer::rate);
  float total = burst.length + burst.envelope.release;
  Level level(burst.envelope, burst.length);
  for (std::size_t i = 0; i < count; ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    float white = static_cast<float>(state & 0xffff) / 32768.0f - 1.0f;
    float time = static_cast<float>(i) * dt;
    float b = burst.brightness;
    if (burst.brightnessTo >= 0.0f) b += (burst.brightnessTo - b) * std::min(time / total, 1.0f);
    float k = std::clamp(b * b, 0.002f, 1.0f);
    low += (white - low) * k;
    float v = burst.highPass ? white - low : low;
    out.add(first + i, v * level.next() * burst.volume, burst.pan);
  }
}

void Synth::kick(AudioBuffer& out, float start, float volume) {
  play(out, Tone{130.0f, start, 0.02f, volume, 0.0f, Wave::Sine, {0.002f, 0.12f, 0.0f, 0.22f}, 42.0f, 0.0f});
}

void Synth::snare(AudioBuffer& out, float start, float volume, std::uint32_t seed) {
  play(out, Tone{190.0f, start, 0.01f, volume * 0.5f, 0.0f, Wave::Triangle, {0.001f, 0.05f, 0.0f, 0.08f}, 150.0f, 0.0f});
  NoiseBurst n;
  n.start = start;
  n.length = 0.02f;
  n.volume = volume * 0.9f;
  n.envelope = {0.001f, 0.06f, 0.0f, 0.14f};
  n.brightness = 0.75f;
  n.seed = seed;
  play(out, n);
}

void Synth::hat(AudioBuffer& out, float start, float volume, bool open, std::uint32_t seed) {
  NoiseBurst n;
  n.start = start;
  n.length = open ? 0.08f : 0.01f;
  n.volume = volume;
  n.pan = 0.25f;
  n.envelope = {0.001f, open ? 0.1f : 0.02f, 0.0f, open ? 0.12f : 0.03f};
  n.brightness = 0.35f;
  n.highPass = true;
  n.seed = seed;
  play(out, n);
}

}  // namespace art
