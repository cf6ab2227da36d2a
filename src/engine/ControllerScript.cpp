#include "engine/ControllerScript.h"

#include "core/Vars.h"
#include "engine/PadLayout.h"

namespace {

void place(sf::GameObject* button, sf::Vec3 pos, bool upright) {
  if (!button) return;
  button->localPosition = pos;
  if (!upright) return;
  button->localRotation = {};
  if (sf::GameObject* picture = button->child("Sprite")) picture->localRotation = {};
}

}  // namespace

void ControllerScript::start() {
  const PadLayout layout = PadLayout::of(Vars::controllType, Vars::hand);
  place(l_btn, layout.left, layout.upright);
  place(r_btn, layout.right, layout.upright);
  place(d_btn, layout.down, layout.upright);
  // The rotate button keeps its turn in every layout.
  if (rotBtn) rotBtn->localPosition = layout.rotate;
}
