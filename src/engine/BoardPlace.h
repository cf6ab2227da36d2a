#pragma once

// A place of the board: row 0 at the bottom, column 0 at the left.
struct BoardPlace {
  int row = 0;
  int col = 0;

  friend bool operator==(BoardPlace a, BoardPlace b) = default;
};
