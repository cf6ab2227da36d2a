#pragma once
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/Vars.h"
#include "engine/Board.h"
#include "modes/BattleManager.h"
#include "modes/Panel_connectPanel.h"
#include "platform/net/LocalRelay.h"
#include "platform/ui/Label.h"
#include "support/BattlePeer.h"
#include "support/MenuRun.h"

// One headless game on the in-process relay against a peer the test scripts.
struct BattleFixture : ::testing::Test {
  static constexpr const char* peerUser = "USER$rival^NULL^7^kr^3^4^007";

  BattleFixture() { run.rt.engine().setRelay(&mine); }
  ~BattleFixture() override { run.rt.engine().setRelay(nullptr); }

  // Runs frames for a while, the peer hearing the relay between them as the game does.
  void play(float seconds) {
    const int frames = static_cast<int>(seconds * 120.0f + 0.5f);
    for (int i = 0; i < frames; ++i) {
      run.rt.step(1);
      peer.relay.deliver();
    }
  }
  BattleManager& load() {
    // A peer left from an earlier match searches afresh.
    if (peer.relay.inRoom()) peer.relay.leaveRoom();
    peer.relay.deliver();
    run.rt.loadScene("MULTI");
    game = run.rt.component<BattleManager>("BattleManager");
    play(0.1f);
    return *game;
  }
  // The game searches first and opens the room; the peer joins it and answers START with its card.
  void meet() {
    load();
    ASSERT_TRUE(run.rt.pressButton("startBtn"));
    play(0.1f);
    peer.relay.joinRandomRoom();
    play(0.1f);
    ASSERT_EQ(peer.received("START").size(), 1u);
    peer.say(peerUser);
    play(0.05f);
  }
  void match() {
    meet();
    play(3.0f);
    ASSERT_TRUE(game->isStart);
  }

  // Where the falling piece would come to rest on an empty board, dropped straight down.
  std::vector<BoardPlace> landing() const {
    Board scratch(game->board().h(), game->rules().onlyValueOneIsPieceCell);
    sf::Vec3 pos = game->moveBlock->gameObject().localPosition;
    while (scratch.canFall(game->moveBlock->piece, pos, game->rules().untestedFallAboveY)) pos.y -= 42.0f;
    return scratch.park(game->moveBlock->piece, pos);
  }
  // The falling piece becomes the straight bar, standing up.
  void standUpBar() {
    for (int rot = 0; rot < 4; ++rot) {
      game->moveBlock->makeMoveBlock(1, rot);
      std::set<int> rows;
      for (BoardPlace p : landing()) rows.insert(p.row);
      if (rows.size() == 4) return;
    }
    FAIL() << "no rotation of piece 1 stands four rows high";
  }
  // Fills the four bottom rows around the bar's landing column; only the lowest n will be full.
  void arrangeClear(int n) {
    standUpBar();
    const int col = landing().front().col;
    const int spare = col == 0 ? 1 : 0;
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < Board::columns; ++c) {
        if (c != col && !(r >= n && c == spare)) game->board().setFromValue(r, c, 10);
      }
    }
  }
  // The player holds the down pad until the piece parks, then lets go.
  void dropPiece() {
    ASSERT_TRUE(run.rt.holdButton("d_btn"));
    for (int i = 0; i < 1200 && !game->isPark; ++i) play(1.0f / 120.0f);
    run.rt.releaseButton("d_btn");
    ASSERT_TRUE(game->isPark);
  }
  int garbageRows() const {
    int rows = 0;
    for (int r = 0; r < game->board().h(); ++r) {
      if (game->board().value(r, 0) == 9 || game->board().value(r, 1) == 9) ++rows;
    }
    return rows;
  }
  std::string text(const sf::GameObject* card, const char* part) const {
    return card->findChild(part)->getComponent<sf::Label>()->text;
  }

  MenuRun run;
  sf::LocalRelayServer server;
  sf::LocalRelay mine{server};
  BattlePeer peer{server, "rival"};
  BattleManager* game = nullptr;
};
