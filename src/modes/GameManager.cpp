#include "modes/GameManager.h"

#include <algorithm>
#include <string>

#include "core/Progress.h"
#include "core/Vars.h"
#include "engine/FallSpeed.h"
#include "modes/LevelStatus.h"
#include "modes/Levels.h"
#include "modes/missionManager.h"
#include "platform/Log.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextureView.h"
#include "services/AdsManager.h"
#include "services/AudioManager.h"
#include "services/NativeManager.h"

namespace {

constexpr float previewTime = 2.5f;
constexpr float readyStep = 0.3f;
constexpr float clearFanfare = 2.05f;
constexpr float bonusRowStep = 0.04f;
constexpr float bonusToResult = 1.0f;
// Interstitials come at every second attempt on the first fifty stages, then at every one.
constexpr int gentleStages = 50;

void playButton() { AudioManager::playEffect("snd_btn", 1.0f); }

std::string levelText() { return "LEVEL " + std::to_string(Vars::level); }

std::string countryCode() {
  NativeManager* services = NativeManager::Instance();
  return services ? services->countryCode : "";
}

}  // namespace

GameManager::GameManager() : PlaySession(Mode::Stage) {
  op("next", &GameManager::next);
  op("goNext", &GameManager::goNext);
  op("SpeedBtnClick_ad", &GameManager::SpeedBtnClick_ad);
  op("HandleRewardBasedVideoClosed_continue", &GameManager::HandleRewardBasedVideoClosed_continue);
}

void GameManager::showLevelText(sf::Label* label) const {
  if (label) label->text = levelText();
}

void GameManager::start() {
  prepareField();
  show(missionPreviewPanel, false);
  makeStage();
  if (Vars::level == 0) Vars::level = defaultStage;
  loadLevel(Vars::level);
  if (readyImg) readyImg->enabled = false;
  makeNextBlock();
  showGold();
  closeReview();
}

void GameManager::loadLevel(int stage) {
  continueCount = adContinues;
  if (Levels* levels = Levels::Instance()) levels->Load(stage);
  // A stage past the last is never remembered: the title would open a stage that cannot start.
  if (Vars::level >= 1 && Vars::level <= Vars::maxLevel) Progress::stageStarted(Vars::level);
}

// ---- game reset

void GameManager::gameReset() {
  Levels* levels = Levels::Instance();
  std::string why = "the level has no status line";
  const auto rules = levels && levels->status ? LevelStatus::read(*levels->status, why) : std::nullopt;
  if (!rules) {
    sf::Log::line("stage " + std::to_string(Vars::level) + " cannot start: " + why);
    return;
  }
  continueCount = adContinues;
  isSpeedDecrease = false;
  showLevelText(pauseLevelTxt);
  if (holdBtn && holdBlock) holdBlock->setNext();
  hideHold();
  for (int i = 0; i < std::min<int>(board().h(), static_cast<int>(clearImgArr.size())); ++i) show(clearImgArr[i], false);
  isStart = false;
  hidePiece();
  if (!isContinue && mManager) mManager->setMission();
  levelStartSpeed = rules->pace.startSpeed;
  clock().startLevel(rules->pace, Vars::selectBlock);
  garbage().start(rules->lineUp, rules->makeBlock, this->rules().levelCountersKeepWhenUnset);
  fillBoard();
  if (!isContinue) {
    showLevelText(stageTxt);
    score = 0;
    showScore();
  }
  showLevelText(continueLevelTxt);
  clock().restart();
  if (isContinue) return;
  startAttempt();
}

void GameManager::fillBoard() {
  const Levels::Cubes& cubes = Levels::Instance()->cubes;
  for (int r = 0; r < board().h() && r < Levels::rows; ++r) {
    for (int c = 0; c < board().w(); ++c) board().setFromValue(r, c, cubes[r][c]);
  }
}

void GameManager::startAttempt() {
  const bool due = Vars::playTime >= (Vars::level <= gentleStages ? 2 : 1);
  if (firstAds) {
    firstAds = false;
    startReady();
  } else if (!due) {
    startReady();
  } else {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitialAd();
    invoke("goAnim", adBreak);
    Progress::resetPlayTime();
  }
  Progress::countStageStart();
}

// ---- ready

void GameManager::showSpeedOffer() {
  AdsManager* ads = AdsManager::Instance();
  if (!ads || !ads->isRewardLoaded_continue || isSpeedDecrease) {
    show(speedDecreaseObj, false);
    return;
  }
  const std::string country = countryCode();
  const char* picture = country.find("kr") != std::string::npos   ? "continue_kr"
                        : country.find("jp") != std::string::npos ? "continue_jp"
                                                                  : "continue_en";
  if (continueScriptTxtImg) continueScriptTxtImg->spriteName = picture;
  show(speedDecreaseObj, true);
}

sf::Routine GameManager::readyRoutine() {
  showSpeedOffer();
  isSpeedDecrease = false;
  enterReady();
  if (!isContinue) {
    show(missionPreviewPanel, true);
    co_await sf::wait(previewTime);
    show(missionPreviewPanel, false);
    co_await sf::wait(readyStep);
  }
  if (readyImg) readyImg->enabled = false;
  co_await sf::wait(readyStep);
  isStart = true;
  startMusic();
  makeMoveBlock();
}

std::string GameManager::musicTrack() const { return mManager ? mManager->sonudName : ""; }

// ---- after a continue

void GameManager::afterWipe() {
  isStart = true;
  startMusic();
  clock().downTime = FallSpeed::levelStart(levelStartSpeed, clock().maxSpeed, Vars::selectBlock);
  if (isSpeedDecrease) clock().downTime += decreaseSpeed;
  isPause = false;
  // Play is back before the spawn, so a spawn that cannot enter ends this attempt again.
  gameEnd = false;
  show(pausePanel, false);
  show(gameOverPanel, false);
  makeMoveBlock();
}

void GameManager::showResult(const char* picture, bool cleared) {
  show(gameOverPanel, true);
  const float y = -135.0f;
  if (homeBtn) homeBtn->localPosition = {cleared ? -150.0f : -90.0f, y, 0};
  if (replayBtn) replayBtn->localPosition = {cleared ? 0.0f : 90.0f, y, 0};
  if (nextBtn) nextBtn->localPosition = {150.0f, y, 0};
  show(nextBtn, cleared);
  showLevelText(resultTxt);
  if (resultScoreTxt) resultScoreTxt->text = std::to_string(score);
  if (resultImg) {
    resultImg->spriteName = picture;
    resultImg->makePixelPerfect();
  }
}

void GameManager::showLoss() {
  showResult("text_fail", false);
  logEvent("Failed");
}

// ---- missions and the clear

bool GameManager::missionsComplete() { return mManager && mManager->bothComplete(); }

void GameManager::checkLine(int fillLine) {
  if (mManager) mManager->checkLine(fillLine);
}

void GameManager::checkBlock(int blockNum) {
  if (mManager) mManager->checkBlock(blockNum);
}

void GameManager::checkScore(int points) {
  if (mManager) mManager->checkScore(points);
}

void GameManager::gameClear() { startRoutine(clearRoutine()); }

void GameManager::playBonusRow(int i, int rows) {
  sf::GameObject* image = clearImgArr[static_cast<std::size_t>(i)];
  show(image, true);
  const int fromLast = rows - 1 - i;
  const std::string clip = fromLast < 4 ? "end_" + std::to_string(5 - fromLast) : "end_1";
  if (auto* animator = image ? image->getComponent<sf::Animator>() : nullptr) animator->play(clip);
  score += 10 * (i + 1);
  showScore();
}

sf::Routine GameManager::clearRoutine() {
  holdDisable();
  stopMusic();
  Progress::clearStage(Vars::level);
  logEvent("Clear");
  isContinue = false;
  gameEnd = true;
  isContinueOpen = false;
  const int emptyFrom = board().lowestEmptyRow();
  AudioManager::playEffect("snd_clear", 1.0f);
  co_await sf::wait(clearFanfare);
  // One image a row; a board with more empty rows than images counts as many as there are.
  const int rows = std::min(board().h() - emptyFrom, static_cast<int>(clearImgArr.size()));
  for (int i = 0; i < rows; ++i) {
    playBonusRow(i, rows);
    co_await sf::wait(bonusRowStep);
  }
  co_await sf::wait(bonusToResult);
  showResult("text_clear", true);
  if (NativeManager* services = NativeManager::Instance()) services->sendStage(Vars::level);
}

// ---- the result panel's next stage

void GameManager::next() {
  // A second tap before the next stage is under way would skip one.
  if (nextPending) return;
  nextPending = true;
  isSpeedDecrease = false;
  if (!askReviewAtNextPress()) invoke("goNext", toNextStage);
  playButton();
  stopMusic();
}

void GameManager::goNext() {
  nextPending = false;
  continueTime = 0;
  Vars::level += 1;
  loadLevel(Vars::level);
}

// ---- the slower-fall offer

void GameManager::SpeedBtnClick_ad() {
  show(speedDecreaseObj, false);
  if (AdsManager* ads = AdsManager::Instance()) ads->rewardAdsShow_continue();
}

void GameManager::HandleRewardBasedVideoClosed_continue() {
  isSpeedDecrease = true;
  decreaseSpeed = Vars::level <= 500 ? 0.08f : 0.05f;
  clock().downTime += decreaseSpeed;
}
