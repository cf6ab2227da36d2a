#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/Image.h"

namespace sf {

// Every named picture the game can draw. A name the library lacks is drawn as a magenta box
// and logged once, so a missing picture is visible at once and never crashes the game.
class SpriteLibrary {
 public:
  void add(const std::string& name, Image image);
  bool has(const std::string& name) const;
  // The picture for a name, or the shared magenta box for an unknown one.
  const Image& get(const std::string& name) const;
  // Width and height in pixels, the natural size of a sprite widget.
  int width(const std::string& name) const { return get(name).width; }
  int height(const std::string& name) const { return get(name).height; }
  std::set<std::string> names() const;
  // Which change of the library last gave the name its picture; 0 while the library lacks it.
  // A renderer remakes a texture whose stamp moved.
  unsigned stamp(const std::string& name) const;

  static SpriteLibrary& shared();

 private:
  struct Entry {
    std::shared_ptr<const Image> image;
    unsigned stamp;
  };
  std::map<std::string, Entry> images_;
  mutable std::set<std::string> reportedMissing_;
  unsigned changes_ = 0;
};

}  // namespace sf
