#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/AudioClip.h"

namespace sf {

// Every named sound the game can play; filled at start-up by the sound generator.
class ClipLibrary {
 public:
  void add(AudioClip clip);
  // The clip of a name, or none.
  std::shared_ptr<const AudioClip> find(const std::string& name) const;
  std::set<std::string> names() const;

  static ClipLibrary& shared();

 private:
  std::map<std::string, std::shared_ptr<const AudioClip>> clips_;
};

}  // namespace sf
