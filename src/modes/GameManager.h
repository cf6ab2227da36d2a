#pragma once
#include <vector>

#include "modes/PlaySession.h"

class missionManager;
namespace sf {
class Label;
class Sprite;
class TextureView;
}  // namespace sf

// The stage mode: numbered stages, each with its own starting board, speeds, garbage rules and
// two missions; both missions done clears the stage, earns a bonus for the empty rows left and
// opens the next one, played in the same scene. Before each attempt the player may take a
// slower fall for watching an ad.
class GameManager : public PlaySession {
 public:
  static constexpr const char* objectName = "GameManager";
  // The stage played when the scene is entered without one chosen.
  static constexpr int defaultStage = 257;
  static constexpr int bonusImages = 20;

  GameManager();

  // Scene objects, set by the layout.
  sf::Label* stageTxt = nullptr;
  sf::Label* pauseLevelTxt = nullptr;
  sf::Label* continueLevelTxt = nullptr;
  missionManager* mManager = nullptr;
  sf::GameObject* missionPreviewPanel = nullptr;
  sf::GameObject* homeBtn = nullptr;
  sf::GameObject* replayBtn = nullptr;
  sf::GameObject* nextBtn = nullptr;
  sf::Label* resultTxt = nullptr;
  sf::Sprite* resultImg = nullptr;
  // The attempt's score on the result panel.
  sf::Label* resultScoreTxt = nullptr;
  sf::GameObject* speedDecreaseObj = nullptr;
  sf::TextureView* continueScriptTxtImg = nullptr;
  std::vector<sf::GameObject*> clearImgArr;

  void start() override;
  void gameReset() override;
  void loadLevel(int stage);
  void next();
  void goNext();
  void SpeedBtnClick_ad();
  void HandleRewardBasedVideoClosed_continue();

  bool speedDecreased() const { return isSpeedDecrease; }

 protected:
  sf::Routine readyRoutine() override;
  std::string musicTrack() const override;
  void showLoss() override;
  void beforeReplay() override { isSpeedDecrease = false; }
  void afterWipe() override;
  bool missionsComplete() override;
  void gameClear() override;
  void checkLine(int fillLine) override;
  void checkBlock(int blockNum) override;
  void checkScore(int score) override;

 private:
  sf::Routine clearRoutine();
  void showSpeedOffer();
  void startAttempt();
  void fillBoard();
  void showLevelText(sf::Label* label) const;
  void showResult(const char* picture, bool cleared);
  void playBonusRow(int i, int rows);

  bool isSpeedDecrease = false;
  float decreaseSpeed = 0.0f;
  // The next-stage button was pressed and the next stage is not yet asked for.
  bool nextPending = false;
  // The start interval the level gave, for play after a continue.
  float levelStartSpeed = 0.0f;
};
