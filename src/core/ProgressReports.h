#pragma once

// Who hears of a new highest stage: the game services, once they have started. The core knows
// nothing of the services; they listen through this.
class ProgressReports {
 public:
  virtual ~ProgressReports() = default;
  virtual void sendStage(int stage) = 0;
};
