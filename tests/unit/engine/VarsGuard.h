#pragma once
#include "core/Vars.h"

// Puts back the engine's global options after a test changed them.
class VarsGuard {
 public:
  VarsGuard() = default;
  VarsGuard(const VarsGuard&) = delete;
  VarsGuard& operator=(const VarsGuard&) = delete;
  ~VarsGuard() {
    Vars::mode = mode_;
    Vars::rotae = rotae_;
    Vars::selectBlock = selectBlock_;
    Vars::isCrash = isCrash_;
  }

 private:
  int mode_ = Vars::mode;
  int rotae_ = Vars::rotae;
  int selectBlock_ = Vars::selectBlock;
  bool isCrash_ = Vars::isCrash;
};
