#pragma once

// What shapes the pieces of a game: the piece style (0 classic, 1 hard, 2 expert) and the turn
// direction (1 clockwise, any other value anticlockwise). The pure engine takes it as a value,
// so many boards can be worked on at once, each with its own.
struct PieceStyle {
  int mode = 0;
  int rotae = 0;

  friend bool operator==(PieceStyle a, PieceStyle b) = default;
};
