#include "art/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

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

// Multiplies a note's samples by its envelope, phase by phase: a linear attack, a decay that
// steps by one factor a sample (no exp() per sample) and a quadratic release from the level held.
void shape(float* v, std::size_t count, const Envelope& e, float length) {
  const float dt = 1.0f / static_cast<float>(AudioBuffer::rate);
  const float decayStep = std::exp(-3.0f * dt / std::max(e.decay, 1e-4f));
  const float release = std::max(e.release, 1e-4f);
  std::size_t i = 0;
  float held = 0.0f, fade = 1.0f;
  for (; i < count && static_cast<float>(i) * dt < e.attack && static_cast<float>(i) * dt <= length; ++i) {
    held = static_cast<float>(i) * dt / e.attack;
    v[i] *= held;
  }
  for (; i < count && static_cast<float>(i) * dt <= length; ++i) {
    fade *= decayStep;
    held = e.sustain + (1.0f - e.sustain) * fade;
    v[i] *= held;
  }
  for (; i < count; ++i) {
    float r = (static_cast<float>(i) * dt - length) / release;
    v[i] *= r >= 1.0f ? 0.0f : held * (1.0f - r) * (1.0f - r);
  }
}

// The samples of the noise burst being played; each thread renders its bursts into its own.
std::vector<float>& voice(std::size_t count) {
  thread_local std::vector<float> samples;
  samples.resize(count);
  return samples;
}

float lookup(const Table& t, float phase) {
  float pos = phase * kTableSize;
  auto idx = static_cast<std::size_t>(pos);
  return t[idx] + (t[idx + 1] - t[idx]) * (pos - static_cast<float>(idx));
}

// A steady pitch: the common case, kept free of the slide and vibrato work.
void oscillate(float* v, std::size_t count, const Table& t, float step) {
  float phase = 0.0f;
  for (std::size_t i = 0; i < count; ++i) {
    phase += step;
    if (phase >= 1.0f) phase -= std::floor(phase);
    v[i] = lookup(t, phase);
  }
}

void oscillate(float* v, std::size_t count, const Table& t, const Tone& tone) {
  const Table& sine = table(Wave::Sine);
  float dt = 1.0f / static_cast<float>(AudioBuffer::rate);
  float total = tone.length + tone.envelope.release;
  float slide = tone.slideTo > 0.0f ? std::pow(tone.slideTo / tone.frequency, dt / total) : 1.0f;
  float f = tone.frequency, phase = 0.0f, wobble = 0.0f, depth = tone.vibrato * 0.0578f;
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
    v[i] = lookup(t, phase);
  }
}

}  // namespace

float Synth::pitch(float midi) { return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f); }

std::vector<float> Synth::render(const Tone& tone) {
  const Table& t = table(tone.wave);
  std::vector<float> v(AudioBuffer::frameAt(tone.length + tone.envelope.release));
  if (tone.slideTo > 0.0f || tone.vibrato > 0.0f) {
    oscillate(v.data(), v.size(), t, tone);
  } else {
    oscillate(v.data(), v.size(), t, tone.frequency / static_cast<float>(AudioBuffer::rate));
  }
  shape(v.data(), v.size(), tone.envelope, tone.length);
  return v;
}

void Synth::play(AudioBuffer& out, const Tone& tone) {
  std::vector<float> v = render(tone);
  out.add(AudioBuffer::frameAt(tone.start), v.data(), v.size(), tone.pan, tone.volume);
}

void Synth::play(AudioBuffer& out, const NoiseBurst& burst) {
  std::size_t count = AudioBuffer::frameAt(burst.length + burst.envelope.release);
  std::vector<float>& v = voice(count);
  std::uint32_t state = burst.seed * 747796405u + 2891336453u;
  float low = 0.0f, dt = 1.0f / static_cast<float>(AudioBuffer::rate);
  float total = burst.length + burst.envelope.release;
  for (std::size_t i = 0; i < count; ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    float white = static_cast<float>(state & 0xffff) / 32768.0f - 1.0f;
    float b = burst.brightness;
    if (burst.brightnessTo >= 0.0f) b += (burst.brightnessTo - b) * std::min(static_cast<float>(i) * dt / total, 1.0f);
    float k = std::clamp(b * b, 0.002f, 1.0f);
    low += (white - low) * k;
    v[i] = burst.highPass ? white - low : low;
  }
  shape(v.data(), count, burst.envelope, burst.length);
  out.add(AudioBuffer::frameAt(burst.start), v.data(), count, burst.pan, burst.volume);
}

Tone Synth::kickTone(float start, float volume) {
  return Tone{130.0f, start, 0.02f, volume, 0.0f, Wave::Sine, {0.002f, 0.12f, 0.0f, 0.22f}, 42.0f, 0.0f};
}

void Synth::kick(AudioBuffer& out, float start, float volume) { play(out, kickTone(start, volume)); }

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
