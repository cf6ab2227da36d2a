#pragma once
#include "platform/GameObject.h"

class BlockEngine;

// The part of a play scene every mode shares: the board with its frame and cells, the falling
// piece, next and hold, the pad, the touch area and the effect templates, all wired into the
// mode's engine. The mode's own layout adds its labels and panels around it.
class PlayFieldLayout {
 public:
  struct Parts {
    sf::GameObject* panel;       // the play panel: board, pieces, side column
    sf::GameObject* sideColumn;  // right of the board, for the mode's labels
  };
  static Parts build(sf::GameObject& uiRoot, BlockEngine& engine);

  static constexpr int boardDepth = 2;
  static constexpr int cellDepth = 4;
  static constexpr int pieceDepth = 6;
  static constexpr int effectDepth = 9;
  static constexpr int padDepth = 12;
  static constexpr int panelDepth = 60;
};
