#include "BoardShapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

constexpr int kRows = Levels::boardLines;  // rows 0 to 18; row 19 is never given
constexpr int kCols = Levels::columns;

// Small pictures, top row first; a digit is the image of that place, '.' an empty one.
struct Picture {
  std::vector<std::string_view> rows;
};
const std::array<Picture, BoardShapes::pictureCount>& pictures() {
  static const std::array<Picture, BoardShapes::pictureCount> all{{
      {{".11.11.", "1111111", "1111111", ".11111.", "..111..", "...1..."}},                  // heart
      {{"..2..", ".222.", "22222", "..2..", "..2..", "..2.."}},                                // arrow
      {{"...3...", "..333..", ".33333.", ".44444.", ".4..44.", ".4..44."}},                    // house
      {{"6666666", ".66666.", "..666..", "...6...", "..666..", ".66666."}},                    // cup
      {{"..7..", ".777.", "77777", ".777.", "77777", "..5..", "..5.."}},                      // tree
      {{"..2...2..", "...222...", "..22222..", ".22.2.22.", "222222222", "2.2...2.2"}},        // alien
      {{"..111..", ".11611.", "1161611", "1111111", "..666..", "..666.."}},                    // mushroom
      {{".4444..4", "444.4444", "44444444", ".4444..4"}},                                     // fish
      {{"...5...", "..555..", ".55555.", "5555555", ".55555.", "..555..", "...5..."}},          // diamond
      {{".33333.", "3.333.3", "3333333", "3.333.3", "33...33", ".33333."}},                    // face
      {{"....1....", "...11....", "..111....", "777777777", ".7777777."}},                    // boat
      {{"1.....1", "11...11", "1111111", "1.111.1", "1111111", ".11111."}},                    // cat
  }};
  return all;
}

void fill(Levels::Cubes& board, int row, int col, int value = 1) {
  if (row < 0 || row >= kRows || col < 0 || col >= kCols) return;
  board[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = value;
}

}  // namespace

void BoardShapes::draw(Kind kind, Levels::Cubes& board, int base, int height, LevelRng& rng, int picture) {
  switch (kind) {
    case Kind::Layers: return layers(board, base, height, rng);
    case Kind::Towers: return towers(board, base, height, rng);
    case Kind::Well: return well(board, base, height, rng);
    case Kind::Staircase: return slope(board, base, height, rng, 0);
    case Kind::Valley: return slope(board, base, height, rng, 1);
    case Kind::Mountain: return slope(board, base, height, rng, 2);
    case Kind::Checkered: return checkered(board, base, height, rng);
    case Kind::Arches: return arches(board, base, height, rng);
    case Kind::Scatter: return scatter(board, base, height, rng);
    case Kind::Bricks: return bricks(board, base, height, rng);
    case Kind::Picture: return BoardShapes::picture(board, base, height, rng, picture);
    case Kind::count: break;
  }
}

void BoardShapes::column(Levels::Cubes& board, int col, int from, int to) {
  for (int row = from; row < to; ++row) fill(board, row, col);
}

// Uneven ground: every column a little higher or lower than its neighbour.
void BoardShapes::layers(Levels::Cubes& board, int base, int height, LevelRng& rng) {
  int h = height;
  for (int col = 0; col < kCols; ++col) {
    h = std::clamp(h + rng.range(-1, 1), std::max(1, height - 2), height);
    column(board, col, base, base + h);
  }
}

// A low floor with a few tall columns standing on it.
void BoardShapes::towers(Levels::Cubes& board, int base, int height, LevelRng& rng) {
  const int floor = std::min(rng.range(0, 2), std::max(0, height - 1));
  for (int col = 0; col < kCols; ++col) column(board, col, base, base + floor);
  const int count = rng.range(2, 4);
  for (int t = 0; t < count; ++t) {
    const int col = rng.below(kCols);
    const int width = rng.range(1, 2);
    const int top = base + floor + rng.range(std::max(2, height / 2), height + 3);
    for (int w = 0; w < width; ++w) column(board, std::min(col + w, kCols - 1), base, top);
  }
}

// A solid stack with one open column from top to bottom: the place for several rows at once.
void BoardShapes::well(Levels::Cubes& board, int base, int height, LevelRng& rng) {
  static constexpr std::array<int, 6> wells{0, 1, 9, 10, 2, 8};
  const int open = wells[static_cast<std::size_t>(rng.below(static_cast<int>(wells.size())))];
  for (int col = 0; col < kCols; ++col) {
    if (col == open) continue;
    const int ragged = rng.chance(0.3) ? -1 : 0;
    column(board, col, base, base + std::max(1, height + ragged));
  }
}

// 0: a staircase up to one side; 1: a valley; 2: a mountain.
void BoardShapes::slope(Levels::Cubes& board, int base, int height, LevelRng& rng, int profile) {
  const bool rising = rng.chance(0.5);
  for (int col = 0; col < kCols; ++col) {
    const int c = rising ? col : kCols - 1 - col;
    double t = c / static_cast<double>(kCols - 1);
    if (profile == 1) t = std::abs(c - 5) / 5.0;
    if (profile == 2) t = 1.0 - std::abs(c - 5) / 6.0;
    const int h = static_cast<int>(std::lround(0.5 + t * (height - 0.5)));
    column(board, col, base, base + h);
  }
}

// Alternate places of a few rows, sometimes two wide, on a floor.
void BoardShapes::checkered(Levels::Cubes& board, int base, int height, LevelRng& rng) {
  const int cell = rng.chance(0.3) ? 2 : 1;
  const int phase = rng.below(2);
  for (int row = base; row < base + height; ++row) {
    for (int col = 0; col < kCols; ++col) {
      if (((row - base) / cell + col / cell + phase) % 2 == 0) fill(board, row, col);
    }
  }
}

// Pillars joined by a roof row, with gaps between the arches.
void BoardShapes::arches(Levels::Cubes& board, int base, int height, LevelRng& rng) {
  const int h = std::max(2, height);
  const int span = rng.range(3, 4);
  const int offset = rng.below(span);
  for (int col = 0; col < kCols; ++col) {
    const int at = (col + offset) % span;
    if (at == 0) column(board, col, base, base + h);
    else if (at != span - 1) fill(board, base + h - 1, col);
  }
}

// Loose cells, thicker near the floor.
void BoardShapes::scatter(Levels::Cubes& board, int base, int height, LevelRng& rng) {
  for (int row = base; row < base + height; ++row) {
    const double p = 0.65 - 0.4 * (row - base) / std::max(1, height);
    for (int col = 0; col < kCols; ++col) {
      if (rng.chance(p)) fill(board, row, col);
    }
  }
}

// Rows laid like bricks: each row has a gap of two, shifted from the row below.
void BoardShapes::bricks(Levels::Cubes& board, int base, int height, LevelRng& rng) {
  int gap = rng.range(1, 8);
  for (int row = base; row < base + height; ++row) {
    for (int col = 0; col < kCols; ++col) {
      if (col != gap && col != gap + 1) fill(board, row, col);
    }
    gap = (gap + rng.range(3, 6)) % (kCols - 1);
  }
}

// One small picture, standing on a floor where there is room for one.
void BoardShapes::picture(Levels::Cubes& board, int base, int height, LevelRng& rng, int which) {
  const Picture& pic = pictures()[static_cast<std::size_t>(((which % pictureCount) + pictureCount) % pictureCount)];
  const int picHeight = static_cast<int>(pic.rows.size());
  const int picWidth = static_cast<int>(pic.rows.front().size());
  const int floor = std::clamp(height - picHeight, 0, 3);
  for (int col = 0; col < kCols; ++col) column(board, col, base, base + floor);
  const int left = rng.range(0, kCols - picWidth);
  const bool mirrored = rng.chance(0.5);
  for (int r = 0; r < picHeight; ++r) {
    const std::string_view line = pic.rows[static_cast<std::size_t>(r)];
    for (int c = 0; c < picWidth; ++c) {
      const char ch = line[static_cast<std::size_t>(mirrored ? picWidth - 1 - c : c)];
      if (ch != '.') fill(board, base + floor + picHeight - 1 - r, left + c, (ch - '0') * 10);
    }
  }
}

void BoardShapes::lift(Levels::Cubes& board, int rows) {
  for (int row = kRows - 1; row >= 0; --row) {
    for (int col = 0; col < kCols; ++col) {
      const int from = row - rows;
      board[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] =
          from >= 0 ? board[static_cast<std::size_t>(from)][static_cast<std::size_t>(col)] : 0;
    }
  }
}

void BoardShapes::garbageLayer(Levels::Cubes& board, int rows, LevelRng& rng) {
  lift(board, rows);
  for (int row = 0; row < rows; ++row) {
    const int hole = rng.below(kCols);
    for (int col = 0; col < kCols; ++col) fill(board, row, col, col == hole ? 0 : 90);
  }
}
