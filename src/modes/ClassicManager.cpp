#include "modes/ClassicManager.h"

#include <string>

#include "core/Progress.h"
#include "core/Vars.h"
#include "platform/Engine.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "services/AdsManager.h"
#include "services/NativeManager.h"

namespace {

constexpr float readyWait = 0.3f;

}  // namespace

void ClassicManager::start() {
  prepareField();
  makeStage();
  if (readyImg) readyImg->enabled = false;
  makeNextBlock();
  gameReset();
  showGold();
}

void ClassicManager::gameReset() {
  if (holdBtn && holdBlock) holdBlock->setNext();
  hideHold();
  isStart = false;
  hidePiece();
  board().clear();
  clock().startClassic(Vars::selectBlock, !isContinue);
  if (!isContinue) {
    score = 0;
    bestBeforeGame = Vars::classicBestScore;
    showScore();
    if (bestScoreTxt) bestScoreTxt->text = std::to_string(Vars::classicBestScore);
    if (!firstAds) {
      if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitialAd();
      invoke("goAnim", adBreak);
      spawnCount = 0;
      return;
    }
    firstAds = false;
  }
  startReady();
  spawnCount = 0;
}

sf::Routine ClassicManager::readyRoutine() {
  enterReady();
  if (readyImg) readyImg->enabled = false;
  co_await sf::wait(readyWait);
  isStart = true;
  startMusic();
  makeMoveBlock();
}

std::string ClassicManager::musicTrack() const {
  static const char* const tracks[] = {"bgm_x", "bgm_color", "bgm_line", "bgm_special"};
  if (Vars::bgmNum < 1 || Vars::bgmNum > 4) return "";
  return tracks[Vars::bgmNum - 1];
}

void ClassicManager::passEnded() {
  if (!Progress::raiseClassicBest(score)) return;
  if (bestScoreTxt) bestScoreTxt->text = std::to_string(score);
}

void ClassicManager::showLoss() {
  if (resultScoreTxt) resultScoreTxt->text = std::to_string(score);
  // The best is already kept at every park; a game that raised it reports it as it ends.
  if (score > bestBeforeGame) {
    if (NativeManager* services = NativeManager::Instance()) services->sendClassic(score);
  }
}

void ClassicManager::beforeReplay() { Vars::bgmNum = Vars::bgmNum >= 4 ? 1 : Vars::bgmNum + 1; }
