#include "BoardBuilder.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr int kCols = Levels::columns;

int& at(Levels::Cubes& board, int row, int col) { return board[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)]; }

struct Place {
  int row, col;
};

std::vector<Place> filledPlaces(const Levels::Cubes& board, bool withGarbage) {
  std::vector<Place> places;
  for (int row = 0; row < Levels::rows; ++row) {
    for (int col = 0; col < kCols; ++col) {
      const int v = board[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
      if (v != 0 && (withGarbage || v / 10 != 9)) places.push_back({row, col});
    }
  }
  return places;
}

}  // namespace

Levels::Cubes BoardBuilder::build(const BoardRequest& request, LevelRng& rng) {
  Levels::Cubes board{};
  BoardShapes::draw(request.shape, board, 0, request.height, rng, request.picture);
  colour(board, rng);
  if (request.garbageRows > 0) BoardShapes::garbageLayer(board, request.garbageRows, rng);
  trimHeights(board);
  if (request.colourImage > 0) favour(board, request.colourImage, rng);
  lock(board, request, rng);
  openFullRows(board, rng);
  // The eights go last, so no later step can take one away.
  if (request.eightCells > 0) placeEights(board, request.eightCells, request.colourImage, rng);
  return board;
}

int BoardBuilder::count(const Levels::Cubes& board, int image) {
  int n = 0;
  for (const auto& row : board) n += static_cast<int>(std::count_if(row.begin(), row.end(), [image](int v) { return v / 10 == image; }));
  return n;
}

int BoardBuilder::filled(const Levels::Cubes& board) {
  int n = 0;
  for (const auto& row : board) n += static_cast<int>(std::count_if(row.begin(), row.end(), [](int v) { return v != 0; }));
  return n;
}

// Plain places of a shape get colours in one of a few patterns a player can read at a glance.
void BoardBuilder::colour(Levels::Cubes& board, LevelRng& rng) {
  const int pattern = rng.below(5);
  const int offset = rng.below(7);
  std::array<std::array<int, 6>, 10> patches{};
  for (auto& line : patches)
    for (int& p : line) p = 1 + rng.below(7);
  const int single = 1 + rng.below(7);
  for (int row = 0; row < Levels::rows; ++row) {
    for (int col = 0; col < kCols; ++col) {
      int& v = at(board, row, col);
      if (v != 1) continue;
      int image = single;
      if (pattern == 0) image = 1 + (row + offset) % 7;
      if (pattern == 1) image = 1 + (col + offset) % 7;
      if (pattern == 2) image = patches[static_cast<std::size_t>(row / 2)][static_cast<std::size_t>(col / 2)];
      if (pattern == 3) image = 1 + rng.below(7);
      if (pattern == 4) image = 1 + (row + col + offset) % 7;
      v = image * 10;
    }
  }
}

// A colour mission finds a good share of its colour on the board.
void BoardBuilder::favour(Levels::Cubes& board, int image, LevelRng& rng) {
  const double share = 0.3 + 0.2 * rng.unit();
  for (const Place& p : filledPlaces(board, false)) {
    if (rng.chance(share)) at(board, p.row, p.col) = image * 10;
  }
}

// Targets spread over the stack, one per row where there are rows enough. They take at most
// half of the cells, and none of the colour another mission counts.
void BoardBuilder::placeEights(Levels::Cubes& board, int cells, int keepImage, LevelRng& rng) {
  std::vector<Place> places = filledPlaces(board, false);
  std::erase_if(places, [&](const Place& p) { return keepImage > 0 && at(board, p.row, p.col) / 10 == keepImage; });
  if (places.empty()) {
    placeLoneEight(board, rng);
    return;
  }
  cells = std::min(cells, std::max(1, static_cast<int>(places.size()) / 2));
  for (std::size_t i = places.size(); i > 1; --i) std::swap(places[i - 1], places[static_cast<std::size_t>(rng.below(static_cast<int>(i)))]);
  std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.row < b.row; });
  std::vector<Place> chosen;
  std::vector<bool> rowUsed(Levels::rows, false);
  for (int pass = 0; pass < 2 && static_cast<int>(chosen.size()) < cells; ++pass) {
    for (const Place& p : places) {
      if (static_cast<int>(chosen.size()) >= cells) break;
      if (at(board, p.row, p.col) / 10 == 8 || (pass == 0 && rowUsed[static_cast<std::size_t>(p.row)])) continue;
      rowUsed[static_cast<std::size_t>(p.row)] = true;
      at(board, p.row, p.col) = 80 + at(board, p.row, p.col) % 10;
      chosen.push_back(p);
    }
  }
}

// A board with nothing else to mark still gets its target, where it leaves its row open.
void BoardBuilder::placeLoneEight(Levels::Cubes& board, LevelRng& rng) {
  for (int row = 0; row < Levels::rows; ++row) {
    std::vector<int> open;
    for (int col = 0; col < kCols; ++col) {
      if (at(board, row, col) == 0) open.push_back(col);
    }
    if (open.size() < 2) continue;
    at(board, row, open[static_cast<std::size_t>(rng.below(static_cast<int>(open.size())))]) = 80;
    return;
  }
}

void BoardBuilder::lock(Levels::Cubes& board, const BoardRequest& request, LevelRng& rng) {
  if (request.lockShare <= 0) return;
  for (const Place& p : filledPlaces(board, true)) {
    if (!rng.chance(request.lockShare)) continue;
    at(board, p.row, p.col) += rng.chance(request.doubleLocks) ? 2 : 1;
  }
}

// Room to play: nothing in the spawn place, and the middle lower than the sides.
void BoardBuilder::trimHeights(Levels::Cubes& board) {
  for (int row = 0; row < Levels::rows; ++row) {
    for (int col = 0; col < kCols; ++col) {
      const bool middle = col >= spawnFirstColumn && col <= spawnLastColumn;
      if (row > (middle ? middleTop : sideTop)) at(board, row, col) = 0;
    }
  }
}

// A full row would clear at the first park and be no part of the puzzle.
void BoardBuilder::openFullRows(Levels::Cubes& board, LevelRng& rng) {
  for (int row = 0; row < Levels::rows; ++row) {
    const auto& line = board[static_cast<std::size_t>(row)];
    if (std::count(line.begin(), line.end(), 0) == 0) at(board, row, rng.below(kCols)) = 0;
  }
}
