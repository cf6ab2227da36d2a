#include "effects/BoomEffect.h"

#include <string>

#include "platform/GameObject.h"

namespace {
constexpr int lastFrame = 5;
}  // namespace

BoomEffect::BoomEffect() { op("changeImg", &BoomEffect::changeImg); }

void BoomEffect::start() {
  shrink();
  invoke("changeImg", frameTime);
}

void BoomEffect::changeImg() {
  imgNum += 1;
  if (imgNum > lastFrame) {
    gameObject().destroy();
    return;
  }
  if (img) {
    img->spriteName = "eff_present_2_" + std::to_string(imgNum);
    img->makePixelPerfect();
  }
  shrink();
  invoke("changeImg", frameTime);
}

void BoomEffect::shrink() {
  if (img) img->gameObject().localScale = {shownScale, shownScale, 1.0f};
}
