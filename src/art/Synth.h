#pragma once
#include <cstdint>
#include <vector>

#include "art/AudioBuffer.h"

namespace art {

enum class Wave { Sine, Triangle, Square, Saw, Organ };

// A note's loudness over time: linear attack, exponential-looking decay to a sustain level, and a
// release after the note's length.
struct Envelope {
  float attack = 0.005f;
  float decay = 0.1f;
  float sustain = 0.6f;
  float release = 0.08f;
};

// One synthesized note: a wavetable oscillator with an optional pitch slide and vibrato.
struct Tone {
  float frequency = 440.0f;
  float start = 0.0f;   // seconds
  float length = 0.2f;  // seconds before the release
  float volume = 0.5f;
  float pan = 0.0f;
  Wave wave = Wave::Sine;
  Envelope envelope;
  float slideTo = 0.0f;  // end frequency of a slide over the note, 0 for none
  float vibrato = 0.0f;  // depth in semitones
};

// A burst of filtered noise: drums, whooshes and explosions.
struct NoiseBurst {
  float start = 0.0f;
  float length = 0.1f;
  float volume = 0.5f;
  float pan = 0.0f;
  Envelope envelope;
  float brightness = 0.5f;     // 0 dull (strong low-pass) .. 1 bright
  float brightnessTo = -1.0f;  // end brightness of a sweep, negative for none
  bool highPass = false;       // keep only the hiss (hi-hats)
  std::uint32_t seed = 1;
};

// The instruments everything is played with. Wavetables are built once and shared by all threads.
class Synth {
 public:
  static void play(AudioBuffer& out, const Tone& tone);
  // The samples of a tone at full volume, unpanned, from its start: what play() mixes in.
  static std::vector<float> render(const Tone& tone);
  static void play(AudioBuffer& out, const NoiseBurst& burst);
  static void kick(AudioBuffer& out, float start, float volume);
  static Tone kickTone(float start, float volume);
  static void snare(AudioBuffer& out, float start, float volume, std::uint32_t seed);
  static void hat(AudioBuffer& out, float start, float volume, bool open, std::uint32_t seed);
  // Frequency of a MIDI note number (69 = A 440 Hz).
  static float pitch(float midi);
};

}  // namespace art
