#include "platform/SpriteLibrary.h"

#include "platform/Log.h"

namespace sf {
namespace {
Image makeMissingBox() {
  Image box(32, 32);
  for (int y = 0; y < box.height; ++y) {
    for (int x = 0; x < box.width; ++x) {
      std::uint8_t* p = box.at(x, y);
      p[0] = 255;
      p[1] = 0;
      p[2] = 255;
      p[3] = 255;
    }
  }
  return box;
}
}  // namespace

void SpriteLibrary::add(const std::string& name, Image image) {
  ++changes_;
  images_[name] = Entry{std::make_shared<const Image>(std::move(image)), changes_};
}

unsigned SpriteLibrary::stamp(const std::string& name) const {
  auto it = images_.find(name);
  return it == images_.end() ? 0 : it->second.stamp;
}

bool SpriteLibrary::has(const std::string& name) const { return images_.count(name) != 0; }

const Image& SpriteLibrary::get(const std::string& name) const {
  static const Image missing = makeMissingBox();
  auto it = images_.find(name);
  if (it != images_.end()) return *it->second.image;
  if (reportedMissing_.insert(name).second) Log::line("sprite missing from the art: " + name);
  return missing;
}

std::set<std::string> SpriteLibrary::names() const {
  std::set<std::string> out;
  for (const auto& entry : images_) out.insert(entry.first);
  return out;
}

SpriteLibrary& SpriteLibrary::shared() {
  static SpriteLibrary library;
  return library;
}

}  // namespace sf
