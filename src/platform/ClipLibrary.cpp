#include "platform/ClipLibrary.h"

namespace sf {

void ClipLibrary::add(AudioClip clip) {
  auto name = clip.name;
  clips_[name] = std::make_shared<const AudioClip>(std::move(clip));
}

std::shared_ptr<const AudioClip> ClipLibrary::find(const std::string& name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : it->second;
}

std::set<std::string> ClipLibrary::names() const {
  std::set<std::string> out;
  for (const auto& entry : clips_) out.insert(entry.first);
  return out;
}

ClipLibrary& ClipLibrary::shared() {
  static ClipLibrary library;
  return library;
}

}  // namespace sf
