#include "art/SoundGenerator.h"

#include <future>
#include <vector>

#include "art/MusicComposer.h"
#include "art/SoundEffects.h"

namespace art {

void SoundGenerator::generate(sf::ClipLibrary& clips) {
  // Each music loop is the bulk of the work, so each gets a thread; the effects share one.
  std::vector<std::future<sf::AudioClip>> music;
  for (const Song& song : MusicComposer::songs()) {
    music.push_back(std::async(std::launch::async, [song] { return MusicComposer::compose(song); }));
  }
  auto effects = std::async(std::launch::async, [] {
    std::vector<sf::AudioClip> made;
    for (const auto& recipe : SoundEffects::all()) made.push_back(recipe.second());
    return made;
  });
  for (auto& track : music) clips.add(track.get());
  for (auto& clip : effects.get()) clips.add(std::move(clip));
}

}  // namespace art
