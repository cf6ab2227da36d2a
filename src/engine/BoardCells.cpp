#include "engine/BoardCells.h"

#include "engine/Board.h"

void BoardCells::build(sf::GameObject& panel, const ObjectTemplate& cube, int rows) {
  cells_.clear();
  columns_ = Board::columns;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns_; ++c) {
      sf::GameObject& object = cube(panel);
      object.name = "Line_" + std::to_string(r) + "_" + std::to_string(c);
      object.localPosition = Board::placePosition(r, c);
      Block_BG* cell = object.getComponent<Block_BG>();
      if (!cell) cell = &object.addComponent<Block_BG>();
      cell->x = r;
      cell->y = c;
      cell->hide();
      cells_.push_back(cell);
    }
  }
}

Block_BG* BoardCells::at(BoardPlace place) const {
  const auto index = static_cast<std::size_t>(place.row * columns_ + place.col);
  return index < cells_.size() ? cells_[index] : nullptr;
}

void BoardCells::cellMade(BoardPlace place, int value) {
  if (auto* cell = at(place)) cell->make(value);
}

void BoardCells::cellShown(BoardPlace place, int num) {
  if (auto* cell = at(place)) cell->show(num);
}

void BoardCells::cellHidden(BoardPlace place) {
  if (auto* cell = at(place)) cell->hide();
}

void BoardCells::cellImageOff(BoardPlace place) {
  if (auto* cell = at(place)) cell->imageOff();
}

void BoardCells::cellUnlocked(BoardPlace place) {
  if (auto* cell = at(place)) cell->unLock();
}

void BoardCells::cellLockSet(BoardPlace place, int count) {
  if (auto* cell = at(place)) cell->setLock(count);
}

void BoardCells::cellRemoved(int blockNum) {
  if (onRemoved) onRemoved(blockNum);
}
