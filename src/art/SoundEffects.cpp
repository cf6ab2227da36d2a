#include "art/SoundEffects.h"

#include "art/AudioBuffer.h"
#include "art/Synth.h"

namespace art {
namespace {
constexpr Envelope kPluck{0.002f, 0.08f, 0.0f, 0.05f};
constexpr Envelope kBell{0.002f, 0.35f, 0.0f, 0.3f};
constexpr Envelope kHold{0.01f, 0.2f, 0.7f, 0.15f};

Tone tone(float midi, float start, float length, float volume, Wave wave, Envelope env, float slideTo = 0.0f, float pan = 0.0f) {
  Tone t;
  t.frequency = Synth::pitch(midi);
  t.start = start;
  t.length = length;
  t.volume = volume;
  t.wave = wave;
  t.envelope = env;
  t.slideTo = slideTo > 0.0f ? Synth::pitch(slideTo) : 0.0f;
  t.pan = pan;
  return t;
}

NoiseBurst noise(float start, float length, float volume, Envelope env, float brightness, float brightnessTo = -1.0f, std::uint32_t seed = 7) {
  NoiseBurst n;
  n.start = start;
  n.length = length;
  n.volume = volume;
  n.envelope = env;
  n.brightness = brightness;
  n.brightnessTo = brightnessTo;
  n.seed = seed;
  return n;
}

// A bell-like chime: a fundamental with slightly inharmonic partials.
void chime(AudioBuffer& b, float midi, float start, float volume, float pan = 0.0f) {
  Synth::play(b, tone(midi, start, 0.02f, volume, Wave::Sine, kBell, 0.0f, pan));
  Synth::play(b, tone(midi + 12.05f, start, 0.02f, volume * 0.4f, Wave::Sine, {0.002f, 0.2f, 0.0f, 0.2f}, 0.0f, pan));
  Synth::play(b, tone(midi + 19.1f, start, 0.02f, volume * 0.2f, Wave::Sine, {0.002f, 0.12f, 0.0f, 0.12f}, 0.0f, pan));
}

void arpeggio(AudioBuffer& b, std::initializer_list<float> notes, float start, float step, float volume, Wave wave) {
  float t = start;
  for (float n : notes) {
    Synth::play(b, tone(n, t, step * 0.9f, volume, wave, {0.005f, 0.15f, 0.5f, 0.2f}));
    chime(b, n + 12, t, volume * 0.35f);
    t += step;
  }
}

sf::AudioClip button() {
  AudioBuffer b(0.12f, false);
  Synth::play(b, tone(84, 0, 0.01f, 0.6f, Wave::Sine, kPluck, 79));
  Synth::play(b, noise(0, 0.005f, 0.15f, {0.001f, 0.01f, 0.0f, 0.01f}, 0.9f));
  return b.toClip("snd_btn", 0.7f);
}

sf::AudioClip hold() {
  AudioBuffer b(0.2f, false);
  Synth::play(b, tone(72, 0, 0.05f, 0.5f, Wave::Triangle, kPluck, 79));
  Synth::play(b, tone(79, 0.06f, 0.04f, 0.4f, Wave::Triangle, kPluck, 84));
  return b.toClip("snd_rot", 0.7f);
}

sf::AudioClip move() {
  AudioBuffer b(0.08f, false);
  Synth::play(b, tone(76, 0, 0.005f, 0.5f, Wave::Square, {0.001f, 0.03f, 0.0f, 0.02f}, 72));
  return b.toClip("snd_move", 0.55f);
}

sf::AudioClip park() {
  AudioBuffer b(0.3f, false);
  Synth::play(b, tone(50, 0, 0.02f, 0.9f, Wave::Sine, {0.001f, 0.09f, 0.0f, 0.12f}, 38));
  Synth::play(b, noise(0, 0.02f, 0.4f, {0.001f, 0.05f, 0.0f, 0.06f}, 0.25f));
  return b.toClip("snd_park", 0.8f);
}

sf::AudioClip rowBreak() {
  AudioBuffer b(0.55f, false);
  Synth::play(b, noise(0, 0.1f, 0.5f, {0.002f, 0.12f, 0.1f, 0.2f}, 0.9f, 0.2f, 3));
  chime(b, 84, 0.0f, 0.4f, -0.3f);
  chime(b, 91, 0.05f, 0.3f, 0.3f);
  return b.toClip("snd_break", 0.8f);
}

sf::AudioClip lineUp() {
  AudioBuffer b(0.5f, false);
  Synth::play(b, tone(36, 0, 0.3f, 0.6f, Wave::Square, {0.02f, 0.2f, 0.6f, 0.12f}, 48));
  Synth::play(b, noise(0, 0.3f, 0.35f, {0.02f, 0.2f, 0.5f, 0.12f}, 0.15f, 0.4f));
  return b.toClip("snd_lineUp", 0.8f);
}

sf::AudioClip makeBlock() {
  AudioBuffer b(0.25f, false);
  Synth::play(b, tone(67, 0, 0.08f, 0.6f, Wave::Sine, {0.003f, 0.08f, 0.3f, 0.08f}, 79));
  return b.toClip("snd_makeBlock", 0.75f);
}

sf::AudioClip chain() {
  AudioBuffer b(0.5f, false);
  Synth::play(b, noise(0, 0.01f, 0.3f, {0.001f, 0.02f, 0.0f, 0.03f}, 1.0f));
  chime(b, 88, 0.0f, 0.5f, -0.2f);
  chime(b, 93.3f, 0.04f, 0.35f, 0.2f);
  return b.toClip("snd_chain", 0.8f);
}

sf::AudioClip gameOver() {
  AudioBuffer b(1.9f, false);
  arpeggio(b, {67, 63, 60, 55}, 0.0f, 0.24f, 0.4f, Wave::Triangle);
  Synth::play(b, tone(43, 0.96f, 0.6f, 0.4f, Wave::Saw, {0.01f, 0.4f, 0.5f, 0.3f}, 41));
  return b.toClip("snd_gameover", 0.8f);
}

sf::AudioClip levelUp() {
  AudioBuffer b(1.1f, false);
  arpeggio(b, {60, 64, 67, 72, 76}, 0.0f, 0.09f, 0.35f, Wave::Square);
  chime(b, 84, 0.45f, 0.5f);
  return b.toClip("snd_levelup", 0.8f);
}

sf::AudioClip battleWin() {
  AudioBuffer b(2.0f, false);
  arpeggio(b, {67, 67, 67, 72}, 0.0f, 0.13f, 0.35f, Wave::Square);
  for (float n : {60.0f, 64.0f, 67.0f, 72.0f}) Synth::play(b, tone(n, 0.52f, 0.9f, 0.18f, Wave::Saw, kHold));
  Synth::kick(b, 0.52f, 0.5f);
  return b.toClip("snd_battleWin", 0.82f);
}

sf::AudioClip attackWhoosh() {
  AudioBuffer b(0.6f, false);
  Synth::play(b, noise(0, 0.35f, 0.7f, {0.12f, 0.2f, 0.6f, 0.15f}, 0.1f, 0.7f, 9));
  Synth::play(b, tone(60, 0, 0.35f, 0.2f, Wave::Triangle, {0.1f, 0.2f, 0.6f, 0.15f}, 84));
  return b.toClip("snd_effect", 0.75f);
}

sf::AudioClip boom() {
  AudioBuffer b(0.9f, false);
  Synth::play(b, noise(0, 0.05f, 0.9f, {0.002f, 0.3f, 0.0f, 0.5f}, 0.6f, 0.05f, 13));
  Synth::play(b, tone(45, 0, 0.05f, 0.9f, Wave::Sine, {0.002f, 0.3f, 0.0f, 0.4f}, 28));
  return b.toClip("snd_effect_boom", 0.85f);
}

sf::AudioClip continueChime() {
  AudioBuffer b(0.9f, false);
  chime(b, 79, 0.0f, 0.5f, -0.2f);
  chime(b, 84, 0.16f, 0.5f, 0.2f);
  Synth::play(b, tone(72, 0.16f, 0.3f, 0.15f, Wave::Triangle, kHold));
  return b.toClip("snd_continue", 0.8f);
}

sf::AudioClip stageClear() {
  AudioBuffer b(1.6f, false);
  arpeggio(b, {72, 76, 79}, 0.0f, 0.1f, 0.35f, Wave::Square);
  for (float n : {72.0f, 76.0f, 79.0f, 84.0f}) Synth::play(b, tone(n, 0.32f, 0.6f, 0.16f, Wave::Triangle, kHold));
  chime(b, 96, 0.32f, 0.35f);
  return b.toClip("snd_clear", 0.82f);
}

// A short opening flourish for the title screen.
sf::AudioClip titleStinger() {
  AudioBuffer b(3.0f, false);
  const float chords[3][3] = {{60, 64, 67}, {65, 69, 72}, {67, 71, 74}};
  for (int c = 0; c < 3; ++c) {
    for (float n : chords[c]) Synth::play(b, tone(n, static_cast<float>(c) * 0.5f, 0.45f, 0.12f, Wave::Organ, kHold, 0.0f, (n - 67) / 10));
  }
  arpeggio(b, {72, 76, 79, 84}, 1.5f, 0.12f, 0.3f, Wave::Triangle);
  Synth::play(b, tone(48, 1.5f, 0.8f, 0.3f, Wave::Triangle, kHold));
  return b.toClip("snd_bgm", 0.8f);
}

// A punchy count-in for the arcade run.
sf::AudioClip arcadeStinger() {
  AudioBuffer b(2.4f, false);
  for (int i = 0; i < 4; ++i) {
    Synth::kick(b, static_cast<float>(i) * 0.25f, 0.5f);
    Synth::play(b, tone(i == 3 ? 79 : 72, static_cast<float>(i) * 0.25f, 0.1f, 0.3f, Wave::Square, kPluck));
  }
  Synth::snare(b, 0.75f, 0.4f, 5);
  for (float n : {60.0f, 67.0f, 72.0f, 76.0f}) Synth::play(b, tone(n, 1.0f, 0.7f, 0.15f, Wave::Saw, kHold));
  Synth::play(b, noise(1.0f, 0.3f, 0.25f, {0.005f, 0.4f, 0.0f, 0.4f}, 0.6f, 0.9f));
  return b.toClip("snd_bgm_arcade", 0.82f);
}
}  // namespace

std::vector<SoundEffects::Recipe> SoundEffects::all() {
  return {
      {"snd_btn", button},          {"snd_rot", hold},           {"snd_move", move},
      {"snd_park", park},           {"snd_break", rowBreak},     {"snd_lineUp", lineUp},
      {"snd_makeBlock", makeBlock}, {"snd_gameover", gameOver},  {"snd_levelup", levelUp},
      {"snd_battleWin", battleWin}, {"snd_effect", attackWhoosh}, {"snd_effect_boom", boom},
      {"snd_continue", continueChime}, {"snd_clear", stageClear}, {"snd_chain", chain},
      {"snd_bgm", titleStinger},    {"snd_bgm_arcade", arcadeStinger},
  };
}

}  // namespace art
