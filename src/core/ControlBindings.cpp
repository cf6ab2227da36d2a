#include "core/ControlBindings.h"

#include <algorithm>

namespace {

using A = ControlBindings::Action;
using sf::Key;

struct ActionInfo {
  const char* label;
  const char* stored;
  std::vector<Key> keys;
};

const std::array<ActionInfo, ControlBindings::actionCount>& infos() {
  static const std::array<ActionInfo, ControlBindings::actionCount> table{{
      {"MOVE LEFT", "left", {Key::Left, Key::PadLeft}},
      {"MOVE RIGHT", "right", {Key::Right, Key::PadRight}},
      {"SOFT DROP", "softDrop", {Key::Down, Key::PadDown}},
      {"TURN", "turn", {Key::Space, Key::X, Key::PadA}},
      {"TURN BACK", "turnBack", {Key::Z, Key::PadB}},
      {"HARD DROP", "hardDrop", {Key::Up, Key::PadUp}},
      {"HOLD", "hold", {Key::LeftShift, Key::RightShift, Key::PadLeftShoulder, Key::PadRightShoulder}},
      {"PAUSE", "pause", {Key::Escape, Key::PadStart}},
  }};
  return table;
}

std::vector<std::string> splitCommas(const std::string& text) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (c == ',') {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

}  // namespace

ControlBindings::ControlBindings() {
  for (std::size_t i = 0; i < actionCount; ++i) keys_[i] = infos()[i].keys;
}

const ControlBindings& ControlBindings::defaults() {
  static const ControlBindings table;
  return table;
}

const char* ControlBindings::label(Action action) { return infos()[index(action)].label; }

const char* ControlBindings::storedName(Action action) { return infos()[index(action)].stored; }

void ControlBindings::bind(Action action, sf::Key key) {
  std::vector<Key>& list = keys_[index(action)];
  const bool pad = sf::isPadKey(key);
  std::erase_if(list, [pad](Key k) { return sf::isPadKey(k) == pad; });
  list.push_back(key);
}

bool ControlBindings::isBound(Action action, sf::Key key) const {
  const std::vector<Key>& list = keys_[index(action)];
  return std::find(list.begin(), list.end(), key) != list.end();
}

std::vector<ControlBindings::Action> ControlBindings::conflicts(Action action) const {
  std::vector<Action> shared;
  for (std::size_t i = 0; i < actionCount; ++i) {
    const auto other = static_cast<Action>(i);
    if (other == action) continue;
    const bool clash = std::any_of(keys_[i].begin(), keys_[i].end(), [&](Key k) { return isBound(action, k); });
    if (clash) shared.push_back(other);
  }
  return shared;
}

bool ControlBindings::sharesKind(Action action, bool pad) const {
  for (std::size_t i = 0; i < actionCount; ++i) {
    if (static_cast<Action>(i) == action) continue;
    for (Key key : keys_[i]) {
      if (sf::isPadKey(key) == pad && isBound(action, key)) return true;
    }
  }
  return false;
}

std::string ControlBindings::format(Action action) const {
  std::string text;
  for (Key key : keys_[index(action)]) {
    if (!text.empty()) text += ',';
    text += sf::keyName(key);
  }
  return text;
}

bool ControlBindings::parse(Action action, const std::string& text) {
  std::vector<Key> read;
  for (const std::string& name : splitCommas(text)) {
    const auto key = sf::keyNamed(name);
    if (key && std::find(read.begin(), read.end(), *key) == read.end()) read.push_back(*key);
  }
  if (read.empty()) return false;
  keys_[index(action)] = std::move(read);
  return true;
}

std::string ControlBindings::describe(Action action, bool pad) const {
  std::string text;
  for (Key key : keys_[index(action)]) {
    if (sf::isPadKey(key) != pad) continue;
    if (!text.empty()) text += " / ";
    // The controller's column says whose buttons they are; its names go without "Pad ".
    const std::string name = sf::keyName(key);
    text += pad && name.rfind("Pad ", 0) == 0 ? name.substr(4) : name;
  }
  return text.empty() ? "-" : text;
}
