#include "services/AdsManager.h"

void AdsManager::Init() {
  if (isInit) return;
  isInit = true;
}
