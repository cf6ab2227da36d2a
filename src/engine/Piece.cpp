#include "engine/Piece.h"

#include "engine/GRID.h"

void Piece::makeMoveBlock(int num, int rot, PieceStyle style) {
  blockNum = num;
  rotNum = rot;
  blockGrid = GRID::blockGrid(num, style.mode);
  for (int i = 0; i < rot; ++i) {
    prepareRot(style.rotae);
    blockGrid = rotGrid;
  }
  refreshCenter();
}

void Piece::prepareRot(int rotae) {
  rotGrid = blockGrid.turned(rotae);
  const Pivot pivot = Pivot::falling(rotGrid);
  preCenterX = pivot.x;
  preCenterY = pivot.y;
}

void Piece::rotate() {
  blockGrid = rotGrid;
  rotNum = rotNum == 3 ? 0 : rotNum + 1;
  refreshCenter();
}

void Piece::rotateBack() {
  blockGrid = rotGrid;
  rotNum = rotNum == 0 ? 3 : rotNum - 1;
  refreshCenter();
}

void Piece::refreshCenter() {
  const Pivot pivot = next ? Pivot::preview(blockGrid) : Pivot::falling(blockGrid);
  centerX = pivot.x;
  centerY = pivot.y;
}

int Piece::imageValue(int mode) const { return 10 * GRID::imageNumber(blockNum, mode); }

sf::Vec3 Piece::cellPosition(int row, int col) const {
  return {static_cast<float>(col * GRID::size - centerX), static_cast<float>(row * GRID::size - centerY), 0.0f};
}
