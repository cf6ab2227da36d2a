/*
 * Checks the bot's move search against the real engine by comparing the boards that result, not
 * the coordinates of the placements. One side walks the states the engine's own move, turn and
 * fall tests allow and collects the board each park leaves. The other side runs the search on a
 * bit copy of the same board and collects the board after each placement. Each path the search
 * gives is also replayed through the engine, so a placement counts only if its moves lead there.
 * Both sides reduce a board to one bit mask per row, which lets whole sets of boards be compared
 * for equality.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "bot/BitBoard.h"
#include "bot/BotBrain.h"
#include "bot/MoveSearch.h"
#include "engine/Board.h"
#include "engine/GRID.h"
#include "engine/ModeRules.h"
#include "unit/engine/BoardPicture.h"

namespace {

using Cells = std::vector<std::uint16_t>;

// Turns each row into a mask with bit c set for a filled column c, lowest row first. Ten filled
// columns with the last one open give 1023. Only occupancy survives, so piece numbers and locks do
// not affect the comparison.
Cells cellsOf(const Board& board) {
  Cells out;
  for (int r = 0; r < board.h(); ++r) {
    std::uint16_t bits = 0;
    for (int c = 0; c < board.w(); ++c)
      if (board.value(r, c) > 0) bits |= static_cast<std::uint16_t>(1u << c);
    out.push_back(bits);
  }
  return out;
}

// Must give the same row order and bit order as the overload above, since the two results are
// compared directly.
Cells cellsOf(const BitBoard& board) {
  Cells out;
  for (int r = 0; r < board.h(); ++r) out.push_back(board.row(r));
  return out;
}

// The board after a park, as the park routine leaves it: cells written, full rows collapsed.
Cells parkedBoard(const Board& board, const Piece& piece, sf::Vec3 pos) {
  Board after = board;
  after.park(piece, pos);
  // The full rows are gathered before the collapse, because collapsing moves cells and would shift
  // the row numbers still to be tested.
  std::vector<int> full;
  for (int r = 0; r < after.h(); ++r)
    if (after.isRowFull(r)) full.push_back(r);
  after.collapse(full);
  return cellsOf(after);
}

// The slow way: every state the real engine's moves reach, one Piece and one float position at a
// time, and the board each park leaves.
std::set<Cells> bruteForce(const Board& board, int num, int rot, PieceStyle style, sf::Vec3 start, float untested) {
  // The piece is stored with its position because its rotation decides which later moves are
  // possible.
  struct State {
    Piece piece;
    sf::Vec3 pos;
  };
  std::set<Cells> parks;
  // Rotation and rounded position identify a state. Without this set the search would not end,
  // since a step right followed by a step left returns to the same place.
  std::set<std::tuple<int, long, long>> seen;
  std::vector<State> todo;
  State first;
  first.piece.makeMoveBlock(num, rot, style);
  first.pos = start;
  auto visit = [&](const State& s) {
    // Rounding makes one place reached by different float sums count as one state. Only a newly
    // inserted key is queued.
    if (seen.insert({s.piece.rotNum, std::lround(s.pos.x), std::lround(s.pos.y)}).second) todo.push_back(s);
  };
  visit(first);
  const float cell = static_cast<float>(GRID::size);
  while (!todo.empty()) {
    State s = todo.back();
    todo.pop_back();
    for (float dx : {cell, -cell}) {
      const sf::Vec3 to{s.pos.x + dx, s.pos.y, 0};
      if (board.enableMove(s.piece, to)) visit({s.piece, to});
    }
    // The turn is tried on a copy, so a refused one leaves the popped state as it was for the fall
    // test below. The turn is prepared first, the shift is asked for with the prepared piece, and
    // the rotation is completed only once a shift exists.
    State turned = s;
    turned.piece.prepareRot(style.rotae);
    if (const auto shift = board.rotationShift(turned.piece, s.pos)) {
      turned.pos.x += *shift;
      turned.piece.rotate();
      visit(turned);
    }
    // A state parks only when it cannot fall, yet its sideways moves and turns have been queued
    // already. That is how pieces tucked under an overhang or spun into a slot are found.
    if (board.canFall(s.piece, s.pos, untested))
      visit({s.piece, {s.pos.x, s.pos.y - cell, 0}});
    else
      parks.insert(parkedBoard(board, s.piece, s.pos));
  }
  return parks;
}

// Plays the moves with the real engine's tests; the board the final fall step parks on, or
// nothing when a move is refused or the piece parks before the moves are done.
Cells playThroughEngine(const Board& board, int num, int rot, PieceStyle style, PieceState start,
                        const std::vector<BotMove>& moves, float untested) {
  // An empty result stands for failure. It cannot equal a real board's cells, which hold one entry
  // for each row, so the caller's comparison fails.
  Piece piece;
  piece.makeMoveBlock(num, rot, style);
  sf::Vec3 pos = Board::placePosition(start.row, start.col);
  const float cell = static_cast<float>(GRID::size);
  for (std::size_t i = 0; i < moves.size(); ++i) {
    const BotMove m = moves[i];
    if (m == BotMove::Right || m == BotMove::Left) {
      const sf::Vec3 to{pos.x + (m == BotMove::Right ? cell : -cell), pos.y, 0};
      if (!board.enableMove(piece, to)) return {};
      pos = to;
    } else if (m == BotMove::Turn) {
      // Same order as in the brute force: prepare, ask for the shift, move, then rotate. Here the
      // piece itself is changed, which is harmless because a refusal ends the replay.
      piece.prepareRot(style.rotae);
      const auto shift = board.rotationShift(piece, pos);
      if (!shift) return {};
      pos.x += *shift;
      piece.rotate();
    } else if (board.canFall(piece, pos, untested)) {
      pos.y -= cell;
    } else {
      // The last move has to be the fall step that fails and parks the piece. Parking earlier
      // leaves moves unplayed, and running out of moves without parking reaches the empty return
      // below.
      return i + 1 == moves.size() ? parkedBoard(board, piece, pos) : Cells{};
    }
  }
  return {};
}

// The bot's way, and each placement's path played through the real engine's moves.
std::set<Cells> botPlaces(const Board& board, int num, int rot, PieceStyle style, PieceState start, float untested,
                          const std::string& label) {
  const BitBoard bits = BitBoard::of(board);
  const PieceShapes shapes(num, style);
  SearchRules rules;
  // Both sides must get the same threshold for untested falls, or they would accept different
  // drops near the top.
  rules.untestedFallAboveY = untested;
  MoveSearch search;
  // The search is prepared for this board, these shapes and the start row before placements are
  // listed, and the paths are asked for afterwards from the same start.
  search.prepare(bits, shapes, rules, start.row);
  std::vector<Placement> places;
  search.placements(start, places);
  std::set<Cells> out;
  std::vector<BotMove> moves;
  for (const Placement& p : places) {
    // Each placement starts from a fresh copy of the bits, so one placement's cells do not leak
    // into the next.
    BitBoard after = bits;
    after.place(shapes.at(p.orientation), p.row, p.col);
    out.insert(cellsOf(after));
    EXPECT_TRUE(search.path(start, p, moves)) << label;
    EXPECT_EQ(playThroughEngine(board, num, rot, style, start, moves, untested), cellsOf(after))
        << label << ": the path does not park there";
  }
  return out;
}

// A picture may be shorter than the board, as it fills the lowest rows. The name goes into the
// failure label.
struct BoardCase {
  const char* name;
  Mode mode;
  std::vector<std::string> picture;
  // The start: the spawn place, or rows below it as gravity has already taken it.
  int rowsBelowSpawn;
};

const BoardCase boards[] = {
    {"empty", Mode::Classic, {}, 0},
    {"overhangs to tuck under",
     Mode::Classic,
     {"...XX......", "X.....XX..X", "XX.X..XXX.X", "XXXX.XXXXX.", "XXXXX.XXXXX"},
     0},
    {"deep wells at both walls",
     Mode::Classic,
     {".XXXXXXXXX.", ".XXXXXXXXX.", ".XXXXXXXXX.", ".XXXXXXXXX.", ".XXXX.XXXX."},
     0},
    {"a narrow shaft and a spin slot",
     Mode::Classic,
     {"XXXX..XXXXX", "XXX...XXXXX", "XXXX.XXXXXX", "XXX...XXXXX", "XXXX.XXXXXX", "XXX..XXXXXX"},
     3},
    {"a stack up to the spawn rows",
     Mode::Classic,
     {"XX.......XX", "XXX.....XXX", "XXXX...XXXX", "XXXX...XXXX", "XXXXX.XXXXX", "XXXXX.XXXXX", "XXXXX.XXXXX",
      "XXXXX.XXXXX", "XXXXX.XXXXX", "XXXXX.XXXXX", "XXXXX.XXXXX", "XXXXX.XXXXX", "XXXXX.XXXXX", "XXXXX.XXXXX",
      "XXXXX.XXXXX", "XXXXX.XXXXX"},
     0},
    {"a tunnel only the bar's two-column kick reaches",
     Mode::Classic,
     {"XXXXXXXXXX.", "XXXXXXXXXX.", "XXXXXXX....", "XXXXXXXXXX."},
     0},
    {"the battle's lower board",
     Mode::Battle,
     {"X.........X", "XX..X.X..XX", "XXX.XXX.XXX"},
     0},
    {"cells in the top row, where falls go untested",
     Mode::Classic,
     {"X.XX....X.X", "...........", "...........", "...........", "...........", "...........", "...........",
      "...........", "...........", "...........", "...........", "...........", "...........", "...........",
      "...........", "...........", "...........", "...........", "...........", "XXXXXXXXXX."},
     0},
};

// Set equality works both ways: a park the search misses and a placement the engine cannot reach
// both fail. Different placements that leave the same board count once.
TEST(PlacementTest, EveryPlacementEqualsTheRealEnginesBruteForce) {
  for (const BoardCase& b : boards) {
    const ModeRules& rules = ModeRules::of(b.mode);
    Board board(rules.rows);
    BoardPicture::draw(board, b.picture);
    for (int mode = 0; mode < 3; ++mode) {
      for (int rotae = 0; rotae < 2; ++rotae) {
        const PieceStyle style{mode, rotae};
        for (int num = 1; num <= GRID::pieceCount(mode); ++num) {
          for (int rot = 0; rot < 4; ++rot) {
            const bool lowered = num == 1;
            PieceState start = BotBrain::spawnState(rules.rows, rot, lowered);
            start.row -= b.rowsBelowSpawn;
            const std::string label = std::string(b.name) + " style " + std::to_string(mode) + " rotae " +
                                      std::to_string(rotae) + " piece " + std::to_string(num) + " rot " +
                                      std::to_string(rot);
            // The engine side starts from a float position made from the same row and column that
            // the bot side takes as integers.
            const auto expected = bruteForce(board, num, rot, style, Board::placePosition(start.row, start.col),
                                             rules.untestedFallAboveY);
            EXPECT_EQ(botPlaces(board, num, rot, style, start, rules.untestedFallAboveY, label), expected) << label;
          }
        }
      }
    }
  }
}

// A start above the top (a garbage row lifted it there) falls untested until the pivot is back on
// the board; kicks off both walls, for the bar two columns off the right one.
TEST(PlacementTest, StartsOffTheUsualPlaceAgreeToo) {
  Board board(20);
  // Column 9 is open down to row 0, while column 10 stops on a filled cell there, so the depth a
  // piece reaches depends on its column.
  BoardPicture::draw(board, {"XXXXXXXXX..", "XXXXXXXXX..", "XXXXXXXXX.X"});
  const struct {
    int num;
    int rot;
    int row;
    // The board's rows run from 0 to 19, so the starts on rows 20 and 21 are above it. Columns 0
    // and 10 put the pivot against a wall.
    int col;
  } starts[] = {{1, 1, 21, 10}, {1, 1, 10, 10}, {1, 1, 10, 0}, {7, 1, 19, 10}, {7, 3, 12, 0}, {5, 0, 20, 9}};
  for (const auto& s : starts) {
    for (int rotae = 0; rotae < 2; ++rotae) {
      const PieceStyle style{0, rotae};
      const std::string label = "piece " + std::to_string(s.num) + " at " + std::to_string(s.row) + "," +
                                std::to_string(s.col) + " rotae " + std::to_string(rotae);
      const auto expected = bruteForce(board, s.num, s.rot, style, Board::placePosition(s.row, s.col), 508.0f);
      EXPECT_EQ(botPlaces(board, s.num, s.rot, style, {s.rot, s.row, s.col}, 508.0f, label), expected) << label;
    }
  }
}

}  // namespace
