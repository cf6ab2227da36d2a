#include "services/StateLoader.h"

#include "core/Vars.h"
#include "services/AdsManager.h"
#include "services/NativeManager.h"

void StateLoader::loadOnce() {
  if (Vars::screenWid == 0.0f) loadVars();
}

void StateLoader::loadVars() {
  Vars::loadVars();
  if (auto* services = NativeManager::Instance()) services->Init();
  if (auto* ads = AdsManager::Instance()) ads->Init();
}
