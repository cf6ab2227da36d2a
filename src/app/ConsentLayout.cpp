#include "app/ConsentLayout.h"

#include <array>

#include "menus/ChseckRedudiv.h"
#include "platform/ui/TextureView.h"
#include "platform/ui/UiKit.h"

namespace {

constexpr int depth = 10;
constexpr sf::Color gold{1.0f, 0.86f, 0.3f, 1.0f};
constexpr sf::Color grey{0.36f, 0.39f, 0.52f, 1.0f};

struct Agreement {
  const char* box;
  const char* heading;
  std::array<const char*, 3> details;
};

const Agreement agreements[] = {
    {"check_1",
     "(필수) 서비스 이용약관에 동의합니다",
     {"게임 이용 조건과 절차, 이용자와 회사의", "권리와 의무 및 책임 사항을 정합니다.", "약관은 게임 안에서 언제든 다시 볼 수 있습니다."}},
    {"check_2",
     "(필수) 개인정보 수집·이용에 동의합니다",
     {"수집 항목: 기기 식별 정보, 게임 진행 기록", "이용 목적: 게임 서비스 제공과 문의 응대", "보유 기간: 서비스 탈퇴 후 지체 없이 파기"}},
};

sf::Label& leftText(sf::GameObject& parent, const char* name, const char* text, float y, int size) {
  auto& label = uikit::panelText(parent, name, text, 30, y, size, depth + 2);
  label.setSize(460, static_cast<float>(size) * 1.4f);
  label.align = sf::Label::Align::Left;
  return label;
}

void buildAgreement(sf::GameObject& panel, ChseckRedudiv& consent, const Agreement& agreement, float y) {
  auto& box = uikit::button(panel, agreement.box, "check_box", -245, y, depth + 2, &consent.gameObject(), "agreeClick");
  box.clickArg = &box.gameObject();
  box.setSize(96, 96);
  auto& tick = box.gameObject().addChild("check").addComponent<sf::TextureView>("check_tick", depth + 3);
  tick.enabled = false;
  leftText(panel, "heading", agreement.heading, y, 25);
  float line = y - 42;
  for (const char* detail : agreement.details) {
    leftText(panel, "detail", detail, line, 20).color = grey;
    line -= 30;
  }
}

}  // namespace

void ConsentLayout::build(sf::GameObject& root) {
  auto& consent = uikit::node(root, "ChseckRedudiv", 0, 0).addComponent<ChseckRedudiv>();
  sf::GameObject& bg = uikit::sprite(root, "bg", "bg_title", 0, 0, 0).gameObject();
  bg.setActive(false);
  consent.bg = &bg;
  sf::GameObject& panel = uikit::node(root, "obj", 0, 0);
  panel.setActive(false);
  consent.obj = &panel;
  uikit::sprite(panel, "frame", "panel_large", 0, 0, depth + 1);
  uikit::label(panel, "title", "이용약관 동의", 0, 380, 46, depth + 2, gold);
  uikit::panelText(panel, "intro", "게임을 시작하기 전에", 0, 300, 28, depth + 2);
  uikit::panelText(panel, "intro2", "아래 두 항목에 동의해 주세요.", 0, 260, 28, depth + 2);
  buildAgreement(panel, consent, agreements[0], 150);
  buildAgreement(panel, consent, agreements[1], -80);
  uikit::panelText(panel, "footer", "두 항목에 모두 동의하시면 게임이 시작됩니다.", 0, -320, 24, depth + 2);
}
