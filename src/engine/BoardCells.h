#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Block_BG.h"
#include "engine/BoardListener.h"
#include "engine/ObjectTemplate.h"

// The cell objects of a board, one per place, made once and then only shown, hidden and given
// images as the board's rules report their steps.
class BoardCells : public BoardListener {
 public:
  // Builds rows x 11 cells from the template under the panel, named Line_<row>_<column>, each
  // standing on its place, all hidden.
  void build(sf::GameObject& panel, const ObjectTemplate& cube, int rows);
  Block_BG* at(BoardPlace place) const;
  bool empty() const { return cells_.empty(); }

  // Told of every cell a cleared row takes off the board.
  std::function<void(int blockNum)> onRemoved;

  void cellMade(BoardPlace place, int value) override;
  void cellShown(BoardPlace place, int num) override;
  void cellHidden(BoardPlace place) override;
  void cellImageOff(BoardPlace place) override;
  void cellUnlocked(BoardPlace place) override;
  void cellLockSet(BoardPlace place, int count) override;
  void cellRemoved(int blockNum) override;

 private:
  std::vector<Block_BG*> cells_;
  int columns_ = 0;
};
