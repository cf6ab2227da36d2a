#pragma once
#include <map>
#include <tuple>
#include <vector>

#include "art/AudioBuffer.h"
#include "art/Synth.h"

namespace art {

// A music track plays the same few notes over and over: the chords and the bass line repeat
// with the progression, the melody with its motifs, the echo is the melody again, quieter. Each
// distinct note is rendered once and mixed in at every start, volume and pan it is played with.
class NoteCache {
 public:
  void play(AudioBuffer& out, const Tone& tone);

 private:
  using Key = std::tuple<float, float, Wave, float, float, float, float, float, float>;
  static Key keyOf(const Tone& tone);

  std::map<Key, std::vector<float>> rendered_;
};

}  // namespace art
