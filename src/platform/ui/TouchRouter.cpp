#include "platform/ui/TouchRouter.h"

#include "platform/Engine.h"
#include "platform/ui/Button.h"

namespace sf {
namespace {
Button* held = nullptr;

bool isUnder(const GameObject& object, const GameObject& root) {
  for (const GameObject* node = &object; node; node = node->parent()) {
    if (node == &root) return true;
  }
  return false;
}
}  // namespace

void TouchRouter::forget(const Button& button) {
  if (held == &button) held = nullptr;
}

Button* TouchRouter::topmostAt(Engine& engine, float x, float y) {
  Button* best = nullptr;
  const GameObject* modal = engine.modal();
  for (Button* button : engine.findObjectsOfType<Button>()) {
    if (modal && !isUnder(button->gameObject(), *modal)) continue;
    if (!button->isEnabled || !button->enabled || !button->gameObject().activeInHierarchy()) continue;
    if (!button->contains({x, y, 0.0f})) continue;
    // Later in tree order wins a tie, as it is drawn later.
    if (!best || button->depth() >= best->depth()) best = button;
  }
  return best;
}

void TouchRouter::route(Engine& engine) {
  const Input& input = engine.input();
  const Vec3 finger = input.fingerPosition();
  if (input.fingerPressed()) {
    held = topmostAt(engine, finger.x, finger.y);
    if (held) held->press();
  }
  if (input.fingerReleased() && held) {
    Button* releasing = held;
    held = nullptr;
    releasing->release(releasing->contains(finger));
  }
}

}  // namespace sf
