#pragma once
#include <array>
#include <string>

#include "core/ProgressReports.h"
#include "core/Singleton.h"

// The gateway to the game-services platform (sign-in, leaderboards, achievements) and a few
// device functions. Until a platform is connected the player is never signed in, so every
// report is skipped, as it is on a device without the services.
class NativeManager : public Singleton<NativeManager>, public ProgressReports {
 public:
  static constexpr const char* objectName = "NativeManager";

  int autoLogin = 0;
  std::string countryCode;
  bool isFirst = false;
  bool isLogin = false;
  std::array<std::string, 5> achivementIds;
  std::string loadData;

  ~NativeManager() override;
  void Init();
  void login();
  bool isConnected() const;
  void getCountryCode();
  void sendStage(int starCount) override;
  void sendArcade(int point);
  void sendClassic(int score);
  void sendMulti(int score);

  // The last value each board was sent while connected; what a platform would have received.
  int lastReport(const std::string& board) const;

 private:
  void report(const std::string& board, int value);
  std::array<std::pair<std::string, int>, 4> reports_{};
};
