#pragma once
#include <SDL.h>

#include <string>
#include <unordered_map>

#include "platform/Image.h"

namespace sf {

// The sprite library's pictures as textures of one SDL renderer, made on first use. The library
// bumps its version on every change; then every texture is dropped and made again on demand, so a
// replaced picture never shows its old look.
class SpriteTextures {
 public:
  explicit SpriteTextures(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SpriteTextures();
  SpriteTextures(const SpriteTextures&) = delete;
  SpriteTextures& operator=(const SpriteTextures&) = delete;

  // The texture of a sprite name (the magenta box for a name the art lacks); null only when the
  // renderer cannot make textures at all.
  SDL_Texture* get(const std::string& name);

  // A texture holding the picture as it is, straight alpha, smoothly filtered.
  static SDL_Texture* upload(SDL_Renderer* renderer, const Image& image);

 private:
  void dropAll();

  SDL_Renderer* renderer_;
  unsigned version_ = 0;
  std::unordered_map<std::string, SDL_Texture*> textures_;
};

}  // namespace sf
