#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bot/BotBrain.h"
#include "engine/Board.h"
#include "unit/engine/BoardPicture.h"

namespace {

// Boards of a classic game in its early, middle and late stages.
const std::vector<std::vector<std::string>> stacks = {
    {},
    {"...X.......", "X.XXX..X..X", "XXXXXX.XXXX"},
    {"....X......", "...XX...X..", "X.XXXX.XXX.", "XXXXXXXXX..", "XX.XXXXXXX.", "XXXXXX.XXXX"},
    {"XX.....XXXX", "XXX..XXXXXX", "XXXX.XXXXX.", "XXXX.XXXXXX", "XXX.XXXXXXX", "XXXXXXX.XXX", "XXXXXXXXXX.",
     "X.XXXXXXXXX", "XXXXXXXXX.X", "XXXXX.XXXXX"},
};

// Every placement of the falling piece, each followed by every placement of the next one, all
// found with the engine's moves and scored: the work of one decision of the strong bot.
void BM_BotPlacementsFoundAndScored(benchmark::State& state) {
  std::vector<BitBoard> boards;
  for (const auto& picture : stacks) {
    Board board(20);
    BoardPicture::draw(board, picture);
    boards.push_back(BitBoard::of(board));
  }
  BotBrain brain({0, 1}, SearchRules{}, ScoreWeights::strong(), true);
  int turn = 0;
  for (auto _ : state) {
    BotView view;
    view.board = boards[static_cast<std::size_t>(turn % 4)];
    view.pieceNum = 1 + turn % 7;
    view.piece = BotBrain::spawnState(20, turn % 4, view.pieceNum == 1);
    view.nextNum = 1 + (turn + 3) % 7;
    view.nextRot = (turn / 4) % 4;
    benchmark::DoNotOptimize(brain.choose(view));
    ++turn;
  }
  state.counters["placements"] =
      benchmark::Counter(static_cast<double>(brain.placementsScored()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BotPlacementsFoundAndScored);

}  // namespace
