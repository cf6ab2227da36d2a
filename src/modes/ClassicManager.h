#pragma once
#include "engine/BlockEngine.h"
#include "engine/ObjectTemplate.h"
#include "platform/Routine.h"

namespace sf {
class Label;
class Sprite;
}  // namespace sf

// The classic mode: endless play on an empty board, faster every five pieces, with a best score.
// A lost game may go on after a board wipe, paid with gold or with an ad, keeping the score.
class ClassicManager : public BlockEngine {
 public:
  static constexpr const char* objectName = "ClassicManager";
  static constexpr int adContinues = 3;

  ClassicManager();

  // Scene objects, set by the layout.
  sf::GameObject* bg = nullptr;
  sf::Label* bestScoreTxt = nullptr;
  sf::Label* resultScoreTxt = nullptr;
  sf::Label* starCountTxt = nullptr;
  sf::Sprite* readyImg = nullptr;
  sf::GameObject* pausePanel = nullptr;
  sf::GameObject* gameOverPanel = nullptr;
  sf::GameObject* continuePanel = nullptr;
  sf::GameObject* shopBtn = nullptr;
  sf::GameObject* continueBtn_ad = nullptr;
  sf::Label* continueCountTxt = nullptr;
  sf::Label* continueCostTxt = nullptr;
  ObjectTemplate shopPanel;

  void awake() override;
  void start() override;
  void onApplicationPause(bool paused) override;

  void gameReset();
  void pause();
  void resume();
  void pauseGame();
  void resumeGame();
  void home();
  void replay();
  void openShop();
  void shopCloseBtn();
  void continueBtnClick();
  void continueBtnClick_ad();
  void continueCloseBtnClick();
  void continueClose();
  void continueGame();
  void goAnim();
  void goTitle();

  int continueCountLeft() const { return continueCount; }
  int continuePrice() const { return continueCost; }
  bool continueOpen() const { return isContinueOpen; }
  bool shopOpen() const { return isShop; }

 protected:
  void gameOver() override;
  void passEnded() override;
  void afterWipe() override;
  void backAction() override;

 private:
  sf::Routine readyRoutine();
  void startReady();
  void startMusic();
  void showGold();
  void show(sf::GameObject* object, bool visible);
  void emptyBoard();

  int continueCount = adContinues;
  int continueTime = 0;
  int continueCost = 0;
  bool firstAds = true;
  bool isContinue = false;
  bool isContinueOpen = false;
  bool isShop = false;
  // The best score when this game began, to know at its end whether it set a new one.
  int bestBeforeGame = 0;
};
