#pragma once

// Where a piece parks: its orientation (the lowest of those with the same cells) and the board
// place of its pivot.
struct Placement {
  int orientation = 0;
  int row = 0;
  int col = 0;

  friend bool operator==(Placement a, Placement b) = default;
};

// A falling piece as the search sees it: orientation (quarter turns taken) and pivot place.
struct PieceState {
  int orientation = 0;
  int row = 0;
  int col = 0;

  friend bool operator==(PieceState a, PieceState b) = default;
};

// One input of the pad: a turn, a step one column right (the control named LEFT) or left, or a
// fall step (the soft drop).
enum class BotMove { Turn, Right, Left, Down };
