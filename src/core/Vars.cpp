#include "core/Vars.h"

#include <charconv>
#include <cstdint>

#include "platform/Engine.h"
#include "services/AdsManager.h"
#include "services/NativeManager.h"

namespace {

constexpr int skinCount = 13;

sf::Prefs& store() { return sf::Engine::current().prefs(); }

// The stored lists are written only by the game, but a damaged store must not crash a load:
// a part that is no number reads as 0.
int parseInt(const std::string& text) {
  int value = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;
  std::from_chars(first, last, value);
  return value;
}

// A damaged store must not name a piece style or a skin that does not exist: such a value
// reads as the default.
int withinOr(int value, int lowest, int highest) { return value < lowest || value > highest ? 0 : value; }

std::vector<std::string> splitCommas(const std::string& text) {
  std::vector<std::string> parts;
  std::string::size_type begin = 0;
  for (;;) {
    const auto comma = text.find(',', begin);
    if (comma == std::string::npos) {
      parts.push_back(text.substr(begin));
      return parts;
    }
    parts.push_back(text.substr(begin, comma - begin));
    begin = comma + 1;
  }
}

// A number in binary without leading zeros; nothing for 0.
std::string binaryDigits(unsigned long long value) {
  std::string bits;
  for (; value != 0; value >>= 1) bits.insert(bits.begin(), static_cast<char>('0' + (value & 1u)));
  return bits;
}

std::string joinWithCommas(const std::vector<int>& values) {
  std::string text;
  text.reserve(values.size() * 2);
  for (int value : values) {
    text += std::to_string(value);
    text += ',';
  }
  return text;
}

void loadClearedStages() {
  Vars::levelArr.assign(static_cast<std::size_t>(Vars::maxLevel), 0);
  const auto parts = splitCommas(store().getString("clearLevel"));
  const int usable = std::min(Vars::maxLevel, static_cast<int>(parts.size()) - 1);
  for (int i = 0; i < usable; ++i) {
    Vars::levelArr[static_cast<std::size_t>(i)] = parseInt(parts[static_cast<std::size_t>(i)]);
    if (Vars::levelArr[static_cast<std::size_t>(i)] > 0) Vars::curLevel = std::max(Vars::curLevel, i + 1);
  }
}

void loadOwnedSkins() {
  const std::string stored = store().getString("buyBlock");
  if (stored.size() <= 1) Vars::saveBuyBlock(0);
  const auto parts = splitCommas(stored);
  for (std::size_t k = 0; k + 1 < parts.size() && k < skinCount; ++k) Vars::blockArr[k] = parseInt(parts[k]);
}

}  // namespace

void Vars::loadVars() {
  sf::Engine& engine = sf::Engine::current();
  sf::Prefs& prefs = engine.prefs();
  if (prefs.getInt("FIRSTPLAY") < 1) {
    rotae = 1;
    prefs.setInt("rotae", 1);
    prefs.setInt("FIRSTPLAY", 1);
  }
  engine.setTargetFrameRate(120);
  if (screenWid == 0.0f) {
    const float height = static_cast<float>(engine.screen().height);
    const float width = static_cast<float>(engine.screen().width);
    screenWid = 1.7777778f / (height / width);
  }
  bgm = prefs.getInt("bgm");
  snd = prefs.getInt("snd");
  rotae = prefs.getInt("rotae");
  mode = withinOr(prefs.getInt("mode"), 0, 2);
  controllType = prefs.getInt("controllType");
  hand = prefs.getInt("hand");
  selectBlock = withinOr(prefs.getInt("selectBlock"), 0, skinCount - 1);
  playTime = prefs.getInt("playTime");
  loadClearedStages();
  arcadeBestScore = prefs.getInt("arcadeBestScore");
  classicBestScore = prefs.getInt("classicBestScore");
  multiWin = prefs.getInt("multiWin");
  multiLose = prefs.getInt("multiLose");
  multiPoint = prefs.getInt("multiPoint");
  if (auto* services = NativeManager::Instance()) services->Init();
  if (auto* ads = AdsManager::Instance()) ads->Init();
  if (isTest) maxLevel = testMaxLevel;
  goldCount = prefs.getInt("gold");
  loadOwnedSkins();
}

void Vars::saveLevel(int stage) {
  if (isTest) return;
  // A stage number outside the list would write past it; such a call records nothing.
  if (stage < 1 || stage > static_cast<int>(levelArr.size())) return;
  if (curLevel < stage) {
    curLevel = stage;
    if (auto* services = NativeManager::Instance()) services->sendStage(curLevel);
  }
  levelArr[static_cast<std::size_t>(stage - 1)] = 1;
  store().setString("clearLevel", joinWithCommas(levelArr));
}

void Vars::saveBuyBlock(int idx) {
  if (idx < 0 || idx >= skinCount) return;
  blockArr[static_cast<std::size_t>(idx)] = 1;
  store().setString("buyBlock", joinWithCommas(blockArr));
}

std::string Vars::StringToBinary(const std::u16string& data) {
  std::string out;
  for (char16_t ch : data) {
    std::string bits = binaryDigits(ch);
    if (bits.size() < 8) bits.insert(bits.begin(), 8 - bits.size(), '0');
    out += bits;
  }
  return out;
}

std::string Vars::BinaryToString(const std::string& data) {
  std::string out;
  // A trailing group shorter than 8 digits is no byte and is left out.
  for (std::size_t i = 0; i + 8 <= data.size(); i += 8) {
    unsigned value = 0;
    for (std::size_t j = i; j < i + 8; ++j) value = (value << 1) | (data[j] == '1' ? 1u : 0u);
    // ASCII decoding turns every byte above 127 into a question mark.
    out += value < 128 ? static_cast<char>(value) : '?';
  }
  return out;
}

std::string Vars::loasIntToCountryCode(const std::string& num) {
  long long value = 0;
  const auto [end, error] = std::from_chars(num.data(), num.data() + num.size(), value);
  if (error != std::errc() || value < 0) return {};
  (void)end;
  std::string bits = binaryDigits(static_cast<unsigned long long>(value));
  if (bits.size() % 2 == 1) bits.insert(bits.begin(), '0');
  return BinaryToString(bits);
}

void Vars::resetToInitial() {
  bgmNum = 1;
  soundSource = nullptr;
  bgm = snd = rotae = mode = playTime = 0;
  screenWid = 0.0f;
  goldCount = controllType = hand = 0;
  levelArr = std::vector<int>(1, 0);
  curLevel = level = 0;
  maxLevel = 3000;
  arcadeBestScore = classicBestScore = multiWin = multiLose = multiPoint = 0;
  isCrash = false;
  blockArr = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  selectBlock = 0;
  isTest = false;
  testMaxLevel = 2000;
}
