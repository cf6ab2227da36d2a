#include "art/MusicComposer.h"

#include <algorithm>
#include <cmath>

#include "art/AudioBuffer.h"
#include "art/NoteCache.h"

namespace art {
namespace {
// A small deterministic random source, so each song is composed identically every time.
class Dice {
 public:
  explicit Dice(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
  int below(int n) {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<int>(state_ % static_cast<std::uint32_t>(n));
  }

 private:
  std::uint32_t state_;
};

struct Note {
  int slot;    // eighth of the bar, 0..7
  int length;  // in eighths
  int degree;  // scale degree above the tonic
};

using Melody = std::vector<std::vector<Note>>;

int nearestChordTone(int degree, int chord) {
  int best = degree, bestGap = 99;
  for (int k = -14; k <= 21; ++k) {
    int d = chord + k;
    if (((d - chord) % 2 + 2) % 2 != 0 || ((d - chord) % 7 + 7) % 7 == 6) continue;
    if (std::abs(d - degree) < bestGap) best = d, bestGap = std::abs(d - degree);
  }
  return best;
}

// Two-bar motifs in an A B A C phrase: the repeats make the tune memorable, the chord snapping
// on strong beats keeps it consonant with whatever bar it lands on.
Melody composeMelody(const Song& song, int bars) {
  static const int rhythms[6][8] = {{1, 0, 1, 0, 1, 1, 0, 1}, {1, 0, 0, 1, 0, 0, 1, 0}, {1, 1, 1, 0, 1, 0, 1, 0},
                                    {1, 0, 1, 1, 0, 1, 0, 0}, {1, 0, 0, 0, 1, 0, 1, 1}, {1, 0, 1, 0, 0, 0, 0, 0}};
  Dice dice(song.seed);
  std::vector<std::vector<int>> motifs;  // degree offsets for two bars of slots
  std::vector<std::vector<int>> shapes;
  for (int m = 0; m < 3; ++m) {
    std::vector<int> degrees, rhythm;
    int degree = 2 + dice.below(4);
    for (int half = 0; half < 2; ++half) {
      const int* r = rhythms[dice.below(half == 1 && m == 2 ? 6 : 5)];
      for (int s = 0; s < 8; ++s) {
        rhythm.push_back(r[s]);
        degree = std::clamp(degree + dice.below(5) - 2, 0, 9);
        degrees.push_back(degree);
      }
    }
    motifs.push_back(degrees);
    shapes.push_back(rhythm);
  }
  const int order[4] = {0, 1, 0, 2};
  Melody tune(static_cast<std::size_t>(bars));
  for (int bar = 0; bar < bars; ++bar) {
    int motif = order[(bar / 2) % 4];
    int chord = song.progression[static_cast<std::size_t>(bar) % song.progression.size()];
    int half = bar % 2;
    const std::vector<int>& rhythm = shapes[static_cast<std::size_t>(motif)];
    for (int s = 0; s < 8; ++s) {
      int slot = half * 8 + s;
      if (!rhythm[static_cast<std::size_t>(slot)]) continue;
      int len = 1;
      while (s + len < 8 && len < 3 && !rhythm[static_cast<std::size_t>(slot + len)]) ++len;
      int degree = motifs[static_cast<std::size_t>(motif)][static_cast<std::size_t>(slot)];
      if (s % 4 == 0) degree = nearestChordTone(degree, chord);
      tune[static_cast<std::size_t>(bar)].push_back({s, len, degree});
    }
  }
  // The last bar comes home to the tonic so the loop restarts on a resolved phrase.
  auto& last = tune.back();
  if (!last.empty()) last.back().degree = 7;
  return tune;
}


class Track {
 public:
  Track(const Song& song, int bars) : song_(song), bars_(bars), eighth_(30.0f / song.bpm), out_(seconds(), true) {}

  float seconds() const { return static_cast<float>(bars_) * 8.0f * eighth_; }

  // Plays every bar into the track's buffer, whose wrap carries the last notes' tails to the start.
  AudioBuffer render(const Melody& melody) {
    for (int bar = 0; bar < bars_; ++bar) {
      int chord = song_.progression[static_cast<std::size_t>(bar) % song_.progression.size()];
      playPad(bar, chord);
      playBass(bar, chord);
      if (song_.arpeggio) playArpeggio(bar, chord);
      playDrums(bar);
      for (const Note& n : melody[static_cast<std::size_t>(bar)]) playLead(bar, n);
    }
    return std::move(out_);
  }

 private:
  float midi(int degree, int octave) const {
    int size = static_cast<int>(song_.scale.size());
    int oct = static_cast<int>(std::floor(static_cast<float>(degree) / static_cast<float>(size)));
    int step = degree - oct * size;
    return static_cast<float>(song_.root + song_.scale[static_cast<std::size_t>(step)] + 12 * (oct + octave));
  }
  float at(int bar, float eighths) const { return (static_cast<float>(bar) * 8.0f + eighths) * eighth_; }

  void playLead(int bar, const Note& n) {
    Tone t;
    t.frequency = Synth::pitch(midi(n.degree, 1));
    t.start = at(bar, static_cast<float>(n.slot));
    t.length = static_cast<float>(n.length) * eighth_ * 0.85f;
    t.volume = 0.2f;
    t.pan = -0.15f;
    t.wave = song_.lead;
    t.envelope = {0.01f, 0.18f, 0.55f, 0.12f};
    t.vibrato = song_.groove == 2 ? 0.25f : 0.12f;
    notes_.play(out_, t);
    Tone echo = t;
    echo.start += eighth_ * 3.0f;
    echo.volume *= 0.28f;
    echo.pan = 0.45f;
    notes_.play(out_, echo);
  }

  void playPad(int bar, int chord) {
    for (int k = 0; k < 3; ++k) {
      Tone t;
      t.frequency = Synth::pitch(midi(chord + 2 * k, 0));
      t.start = at(bar, 0);
      t.length = 8.0f * eighth_ * 0.92f;
      t.volume = 0.055f;
      t.pan = k == 0 ? 0.0f : (k == 1 ? -0.6f : 0.6f);
      t.wave = song_.pad;
      t.envelope = {0.25f, 0.6f, 0.7f, 0.35f};
      t.vibrato = 0.05f;
      notes_.play(out_, t);
    }
  }

  void playBass(int bar, int chord) {
    static const int patterns[3][8] = {{0, 0, 4, 0, 0, 0, 4, 7}, {0, -1, 0, 0, 4, -1, 0, 7}, {0, -1, -1, -1, 4, -1, -1, -1}};
    const int* p = patterns[song_.groove];
    for (int s = 0; s < 8; ++s) {
      if (p[s] < 0) continue;
      int len = 1;
      while (s + len < 8 && p[s + len] < 0) ++len;
      Tone t;
      t.frequency = Synth::pitch(midi(chord + p[s], -2));
      t.start = at(bar, static_cast<float>(s));
      t.length = static_cast<float>(len) * eighth_ * 0.8f;
      t.volume = 0.3f;
      t.wave = song_.bass;
      t.envelope = {0.005f, 0.15f, 0.6f, 0.06f};
      notes_.play(out_, t);
    }
  }

  void playArpeggio(int bar, int chord) {
    static const int steps[8] = {0, 2, 4, 7, 4, 2, 0, 2};
    for (int s = 0; s < 16; ++s) {
      Tone t;
      t.frequency = Synth::pitch(midi(chord + steps[s % 8], 1));
      t.start = at(bar, static_cast<float>(s) * 0.5f);
      t.length = eighth_ * 0.3f;
      t.volume = 0.045f;
      t.pan = (s % 2 == 0) ? 0.5f : -0.5f;
      t.wave = Wave::Triangle;
      t.envelope = {0.002f, 0.05f, 0.3f, 0.05f};
      notes_.play(out_, t);
    }
  }

  void playDrums(int bar) {
    auto seed = static_cast<std::uint32_t>(bar * 16);
    switch (song_.groove) {
      case 0:
        for (int b = 0; b < 4; ++b) notes_.play(out_, Synth::kickTone(at(bar, static_cast<float>(b * 2)), 0.5f));
        for (int b : {1, 3}) Synth::snare(out_, at(bar, static_cast<float>(b * 2)), 0.28f, seed + static_cast<std::uint32_t>(b));
        for (int s = 0; s < 8; ++s) Synth::hat(out_, at(bar, static_cast<float>(s) + 0.0f), s % 2 ? 0.12f : 0.06f, s % 2 == 1, seed + 5 + static_cast<std::uint32_t>(s));
        break;
      case 1:
        for (float k : {0.0f, 3.0f, 4.0f}) notes_.play(out_, Synth::kickTone(at(bar, k), 0.5f));
        for (int b : {1, 3}) Synth::snare(out_, at(bar, static_cast<float>(b * 2)), 0.32f, seed + static_cast<std::uint32_t>(b));
        for (int s = 0; s < 16; ++s) Synth::hat(out_, at(bar, static_cast<float>(s) * 0.5f), s % 2 ? 0.04f : 0.08f, false, seed + 7 + static_cast<std::uint32_t>(s));
        break;
      default:
        notes_.play(out_, Synth::kickTone(at(bar, 0), 0.4f));
        notes_.play(out_, Synth::kickTone(at(bar, 5), 0.25f));
        Synth::snare(out_, at(bar, 4), 0.18f, seed);
        for (int s = 0; s < 8; s += 2) Synth::hat(out_, at(bar, static_cast<float>(s) + 1.0f), 0.05f, false, seed + 3 + static_cast<std::uint32_t>(s));
        break;
    }
  }

  const Song& song_;
  int bars_;
  float eighth_;
  AudioBuffer out_;
  NoteCache notes_;
};

}  // namespace

sf::AudioClip MusicComposer::compose(const Song& song) {
  float barSeconds = 240.0f / song.bpm;
  int cycle = static_cast<int>(song.progression.size()) * 2;
  int bars = static_cast<int>(std::ceil(minimumSeconds / barSeconds));
  bars = (bars + cycle - 1) / cycle * cycle;
  // Each song is played on its own thread (see SoundGenerator); with every repeated note rendered
  // once, one song is quick enough that splitting it would only cost more track-sized buffers.
  sf::AudioClip clip = Track(song, bars).render(composeMelody(song, bars)).toClip(song.name, 0.84f);
  clip.seamless = true;
  return clip;
}

std::vector<Song> MusicComposer::songs() {
  const std::vector<int> major = {0, 2, 4, 5, 7, 9, 11}, minor = {0, 2, 3, 5, 7, 8, 10};
  const std::vector<int> lydian = {0, 2, 4, 6, 7, 9, 11}, dorian = {0, 2, 3, 5, 7, 9, 10};
  return {
      {"bgm_x", 128.0f, 60, major, {0, 4, 5, 3}, Wave::Square, Wave::Triangle, Wave::Saw, 0, true, 11},
      {"bgm_color", 100.0f, 65, lydian, {0, 1, 2, 3}, Wave::Triangle, Wave::Sine, Wave::Organ, 2, true, 23},
      {"bgm_line", 140.0f, 57, minor, {0, 5, 2, 6}, Wave::Saw, Wave::Square, Wave::Saw, 1, true, 37},
      {"bgm_special", 112.0f, 62, dorian, {0, 3, 0, 6}, Wave::Organ, Wave::Triangle, Wave::Triangle, 1, false, 41},
      {"bgm_score", 92.0f, 67, major, {0, 5, 1, 4}, Wave::Sine, Wave::Triangle, Wave::Organ, 2, false, 53},
  };
}

}  // namespace art
