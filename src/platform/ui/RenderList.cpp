#include "platform/ui/RenderList.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/ui/Widget.h"

namespace sf {
namespace {
void gather(const GameObject& node, const WorldTransform& parentWorld, bool isRoot, std::vector<DrawItem>& out) {
  if (!node.activeSelf()) return;
  WorldTransform here = parentWorld;
  if (!isRoot) here = node.world();
  for (const auto& component : node.components()) {
    const auto* widget = dynamic_cast<const Widget*>(component.get());
    if (!widget || !widget->enabled || widget->alpha() <= 0.0f) continue;
    out.push_back({widget, here, widget->width(), widget->height()});
  }
  for (const auto& child : node.children()) gather(*child, here, false, out);
}
}  // namespace

std::vector<DrawItem> RenderList::collect(Engine& engine) {
  std::vector<DrawItem> items;
  gather(engine.sceneRoot(), {}, true, items);
  gather(engine.persistentRoot(), {}, true, items);
  std::stable_sort(items.begin(), items.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.widget->depth < b.widget->depth; });
  return items;
}

}  // namespace sf
