#include "art/NoteCache.h"

namespace art {

NoteCache::Key NoteCache::keyOf(const Tone& t) {
  const Envelope& e = t.envelope;
  return {t.frequency, t.length, t.wave, e.attack, e.decay, e.sustain, e.release, t.slideTo, t.vibrato};
}

void NoteCache::play(AudioBuffer& out, const Tone& tone) {
  auto [at, fresh] = rendered_.try_emplace(keyOf(tone));
  if (fresh) at->second = Synth::render(tone);
  out.add(AudioBuffer::frameAt(tone.start), at->second.data(), at->second.size(), tone.pan, tone.volume);
}

}  // namespace art
