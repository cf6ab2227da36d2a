#include "modes/ClassicManager.h"

#include <string>

#include "core/Progress.h"
#include "core/Vars.h"
#include "menus/ShopPanel.h"
#include "platform/Analytics.h"
#include "platform/Engine.h"
#include "platform/Services.h"
#include "platform/WithNumber.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "services/AdsManager.h"
#include "services/AudioManager.h"
#include "services/NativeManager.h"
#include "services/SoundSource.h"
#include "services/StateLoader.h"

namespace {

constexpr float readyWait = 0.3f;
constexpr float adBreak = 0.3f;

void playButton() { AudioManager::playEffect("snd_btn", 1.0f); }

AudioManager* audio() { return AudioManager::Instance(); }

void logEvent(const std::string& name) {
  if (sf::Analytics* analytics = sf::Services::analytics()) analytics->logEvent(name);
}

}  // namespace

ClassicManager::ClassicManager() : BlockEngine(Mode::Classic) {
  op("pause", &ClassicManager::pause);
  op("resume", &ClassicManager::resume);
  op("home", &ClassicManager::home);
  op("replay", &ClassicManager::replay);
  op("openShop", &ClassicManager::openShop);
  op("shopCloseBtn", &ClassicManager::shopCloseBtn);
  op("continueBtnClick", &ClassicManager::continueBtnClick);
  op("continueBtnClick_ad", &ClassicManager::continueBtnClick_ad);
  op("continueCloseBtnClick", &ClassicManager::continueCloseBtnClick);
  op("continueGame", &ClassicManager::continueGame);
  op("goAnim", &ClassicManager::goAnim);
  op("goTitle", &ClassicManager::goTitle);
  op("gameReset", &ClassicManager::gameReset);
}

void ClassicManager::show(sf::GameObject* object, bool visible) {
  if (object) object->setActive(visible);
}

void ClassicManager::showGold() {
  if (starCountTxt) starCountTxt->text = std::to_string(Vars::goldCount);
}

// The global state is loaded as the controller wakes, before any object of the scene starts:
// the pad lays itself out from the stored layout and hand when it starts.
void ClassicManager::awake() {
  StateLoader::loadOnce();
}

void ClassicManager::start() {
  if (Vars::rotae == 0 && lotBtn) {
    if (auto* sprite = lotBtn->getComponentInChildren<sf::Sprite>()) sprite->spriteName = "btn_turn_anticlockwise";
  }
  setSize();
  show(continuePanel, false);
  show(pausePanel, false);
  if (pausePanel) pausePanel->localPosition = {0, 0, 0};
  if (nextBlock) nextBlock->setNext();
  makeStage();
  if (readyImg) readyImg->enabled = false;
  makeNextBlock();
  gameReset();
  showGold();
}

void ClassicManager::emptyBoard() { board().clear(); }

void ClassicManager::gameReset() {
  if (holdBtn && holdBlock) holdBlock->setNext();
  hideHold();
  isStart = false;
  hidePiece();
  emptyBoard();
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

void ClassicManager::goAnim() { startReady(); }

void ClassicManager::startReady() { startRoutine(readyRoutine()); }

sf::Routine ClassicManager::readyRoutine() {
  isPause = false;
  gameEnd = false;
  show(pausePanel, false);
  show(gameOverPanel, false);
  isStart = false;
  if (readyImg) readyImg->enabled = false;
  co_await sf::wait(readyWait);
  isStart = true;
  startMusic();
  makeMoveBlock();
}

void ClassicManager::startMusic() {
  static const char* const tracks[] = {"bgm_x", "bgm_color", "bgm_line", "bgm_special"};
  if (Vars::bgmNum < 1 || Vars::bgmNum > 4) return;
  AudioManager* manager = audio();
  if (manager && Vars::soundSource) manager->PlayMusic(Vars::soundSource->getSnd(tracks[Vars::bgmNum - 1]), 1.0f);
}

void ClassicManager::passEnded() {
  if (!Progress::raiseClassicBest(score)) return;
  if (bestScoreTxt) bestScoreTxt->text = std::to_string(score);
}

void ClassicManager::gameOver() {
  if (AudioManager* manager = audio()) manager->StopMusic();
  gameEnd = true;
  continueTime += 1;
  continueCost = 20 + 10 * continueTime;
  if (continueCostTxt) continueCostTxt->text = sf::withNumber("-", continueCost);
  isContinue = true;
  isContinueOpen = true;
  show(continuePanel, true);
  if (Vars::goldCount >= continueCost) {
    show(shopBtn, true);
    show(continueBtn_ad, false);
    if (continueCountTxt) continueCountTxt->enabled = false;
    return;
  }
  if (continueCountTxt) {
    continueCountTxt->enabled = true;
    continueCountTxt->text = std::to_string(continueCount) + "/3";
  }
  show(shopBtn, false);
  show(continueBtn_ad, true);
  if (continueCount == 0) continueClose();
}

void ClassicManager::continueBtnClick() {
  if (!Progress::spendGold(continueCost)) {
    openShop();
    return;
  }
  showGold();
  playButton();
  isContinueOpen = false;
  show(continuePanel, false);
  continueGame();
  logEvent("Continue_Classic");
}

void ClassicManager::continueBtnClick_ad() {
  continueCount -= 1;
  playButton();
  AdsManager* ads = AdsManager::Instance();
  if (!ads || !ads->IsInterstisialsAdReady2) {
    continueGame();
    return;
  }
  show(continuePanel, false);
  isStart = false;
  logEvent("Continue_Classic");
  // An ad that turns out not to open would leave the game waiting for a close that never comes.
  if (!ads->ShowInterstitialAd2()) continueGame();
}

void ClassicManager::continueGame() {
  isContinueOpen = false;
  isStart = true;
  show(continuePanel, false);
  removeNine();
}

void ClassicManager::afterWipe() { gameReset(); }

void ClassicManager::continueCloseBtnClick() {
  playButton();
  continueClose();
}

void ClassicManager::continueClose() {
  isContinueOpen = false;
  show(continuePanel, false);
  show(gameOverPanel, true);
  if (resultScoreTxt) resultScoreTxt->text = std::to_string(score);
  // The best is already kept at every park; a game that raised it reports it as it ends.
  if (score > bestBeforeGame) {
    if (NativeManager* services = NativeManager::Instance()) services->sendClassic(score);
  }
  AudioManager::playEffect("snd_gameover", 1.0f);
}

void ClassicManager::replay() {
  // The result goes at once, so a second tap cannot start a second game.
  show(gameOverPanel, false);
  Vars::bgmNum = Vars::bgmNum >= 4 ? 1 : Vars::bgmNum + 1;
  continueTime = 0;
  continueCount = adContinues;
  playButton();
  if (AudioManager* manager = audio()) manager->StopMusic();
  isContinue = false;
  isContinueOpen = false;
  gameReset();
}

void ClassicManager::home() {
  isStart = false;
  if (AudioManager* manager = audio()) manager->StopMusic();
  playButton();
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitialAd();
  invoke("goTitle", adBreak);
}

void ClassicManager::goTitle() { sf::Engine::current().scenes().load("TITLE"); }

void ClassicManager::pause() {
  if (!isStart) return;
  playButton();
  pauseGame();
}

void ClassicManager::pauseGame() {
  if (AudioManager* manager = audio()) manager->PauseMusic();
  isPause = true;
  show(pausePanel, true);
}

void ClassicManager::resume() {
  playButton();
  resumeGame();
}

void ClassicManager::resumeGame() {
  isPause = false;
  show(pausePanel, false);
  if (AudioManager* manager = audio()) manager->UnpauseMusic();
}

void ClassicManager::onApplicationPause(bool) {
  if (isStart && !gameEnd) pauseGame();
}

void ClassicManager::openShop() {
  playButton();
  isShop = true;
  ShopPanel::openOver(shopPanel, gameObject(), starCountTxt);
}

void ClassicManager::shopCloseBtn() {
  playButton();
  isShop = false;
  ShopPanel::closeOpen();
  showGold();
}

void ClassicManager::backAction() {
  if (!isStart) return;
  if (isShop) {
    shopCloseBtn();
  } else if (isContinueOpen) {
    continueCloseBtnClick();
  } else if (gameEnd) {
    home();
  } else if (isPause) {
    resumeGame();
  } else {
    pauseGame();
  }
}
