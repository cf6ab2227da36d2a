#include "core/BtnUtil.h"

void BtnUtil::BtnClick(const std::string& name, sf::GameObject* target) {
  if (c != 0) {
    stopRoutine(c);
    c = 0;
  }
  c = startRoutine(BtnClickEvent(name, sf::ObjectRef(target)));
}

sf::Routine BtnUtil::BtnClickEvent(std::string name, sf::ObjectRef target) {
  co_await sf::wait(deliveryDelay);
  c = 0;
  // The target may have gone with its scene while the press waited.
  sf::send(target.get(), name);
}
