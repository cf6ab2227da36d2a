#pragma once
#include "core/Singleton.h"

// The ad controller. Its slots are created once per run, however often the global state loads.
class AdsManager : public Singleton<AdsManager> {
 public:
  static constexpr const char* objectName = "AdsManager";

  bool isInit = false;

  void Init();
};
