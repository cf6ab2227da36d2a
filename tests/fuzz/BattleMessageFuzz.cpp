// The other device's battle texts, as MessageReceived gets them, in every state of the battle
// screen: the lobby, the search, the count-down, play, pause, a park under way, the result and
// the rematch wait. Nothing may crash or write outside a board; every place of both boards
// holds a value the game can show, and one text brings at most one board of garbage rows.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "app/BattleLayout.h"
#include "core/Vars.h"
#include "modes/BattleManager.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/null/HeadlessRuntime.h"
#include "../support/FakeRelay.h"

namespace {

enum class State { Lobby, Searching, CountDown, Playing, Paused, Parking, Result, RematchWait, count };

struct World {
  World() {
    sf::Log::setSink([](const std::string&) {});
    rt.engine().setRelay(&relay);
    rt.engine().scenes().add("MULTI", 5, [](sf::GameObject& root) { BattleLayout::build(root); });
  }
  // The relay outlives the runtime: the battle screen leaves the room as the engine ends.
  FakeRelay relay;
  // Frames of 1/30 s: the routines and effects keep their timings, and a run goes four times as far.
  sf::HeadlessRuntime rt{1.0f / 30.0f};
};

BattleManager& enter(World& w, State state) {
  Vars::resetToInitial();
  sf::Random::seed(1);
  w.relay = FakeRelay{};
  w.relay.nick = "me";
  w.rt.loadScene("MULTI");
  auto& game = *w.rt.component<BattleManager>("BattleManager");
  w.relay.becomeReady();
  w.rt.step(2);
  if (state == State::Lobby) return game;
  game.findMatch();
  w.relay.players = 2;
  w.relay.master = true;
  if (state == State::Searching) return game;
  game.MessageReceived("rival", "USER$rival^NULL^1^kr^1^2^3");
  if (state == State::CountDown) return game;
  w.rt.advance(3.1f);
  if (state == State::Paused) game.pauseGame();
  if (state == State::Parking) {
    for (int i = 0; i < 4000 && !game.isPark; ++i) w.rt.step(1);
  }
  if (state == State::Result || state == State::RematchWait) game.MessageReceived("rival", "END$LOSE");
  if (state == State::RematchWait) game.replay();
  return game;
}

bool showable(int value) { return value == 0 || value == 1 || value == 9 || (value >= 10 && value <= 99); }

void checkBoards(BattleManager& game) {
  for (int r = 0; r < game.board().h(); ++r) {
    for (int c = 0; c < game.board().w(); ++c) fuzzCheck(showable(game.board().value(r, c)), "own board values stay showable");
  }
  for (int r = 0; r < MirrorBoard::rows; ++r) {
    for (int c = 0; c < MirrorBoard::columns; ++c) {
      const int shown = game.mirror().shown(r, c);
      fuzzCheck(shown >= 0 && shown <= BattleMessage::largestPiece, "mirror numbers are piece numbers");
      fuzzCheck(game.mirror().taken(r, c) == (shown != 0), "a taken mirror place shows a number");
    }
  }
}

int attacksSent(const FakeRelay& relay) {
  int count = 0;
  for (const FakeRelay::Sent& s : relay.sent) {
    if (s.args.size() == 2 && s.args[1].rfind("ATTACK$", 0) == 0) ++count;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  if (size == 0) return 0;
  const auto state = static_cast<State>(data[0] % static_cast<int>(State::count));
  BattleManager& game = enter(world, state);
  // The rest: texts one a line; a line that starts with "~" comes as the own echo.
  std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::size_t texts = 0;
  for (std::size_t from = 0; from <= rest.size() && texts < 64; ++texts) {
    std::size_t end = rest.find('\n', from);
    if (end == std::string::npos) end = rest.size();
    const std::string line = rest.substr(from, end - from);
    const bool echo = !line.empty() && line[0] == '~';
    game.MessageReceived(echo ? "me" : "rival", echo ? line.substr(1) : line);
    world.rt.step(1);
    from = end + 1;
  }
  const int before = attacksSent(world.relay);
  world.rt.advance(8.0f);
  checkBoards(game);
  fuzzCheck(attacksSent(world.relay) - before <= static_cast<int>(texts) * BattleMessage::mostRows,
            "no text brings more than one board of garbage rows");
  return 0;
}
