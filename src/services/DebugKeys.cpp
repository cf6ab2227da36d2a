#include "services/DebugKeys.h"

#include "core/Progress.h"
#include "platform/Engine.h"
#include "platform/Log.h"

void DebugKeys::install() {
  sf::Engine& engine = sf::Engine::current();
  if (engine.find(objectName)) return;
  sf::GameObject& object = engine.createObject(objectName);
  object.addComponent<DebugKeys>();
  object.dontDestroyOnLoad();
}

void DebugKeys::update(float) {
  sf::Engine& engine = sf::Engine::current();
  if (!engine.input().getKeyDown(sf::Key::Alpha0)) return;
  Progress::eraseAll();
  sf::Log::line("DeleteAll");
}
