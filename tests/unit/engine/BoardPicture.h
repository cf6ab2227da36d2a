#pragma once
#include <string>
#include <vector>

#include "engine/Board.h"

// Boards drawn as text, top row first: '.' empty, 'X' a plain cell, '1' / '2' a cell with that
// many locks. The picture fills the lowest rows; rows above it stay empty.
class BoardPicture {
 public:
  static void draw(Board& board, const std::vector<std::string>& rowsTopFirst) {
    const int count = static_cast<int>(rowsTopFirst.size());
    for (int i = 0; i < count; ++i) {
      const int row = count - 1 - i;
      for (int c = 0; c < board.w(); ++c) board.setFromValue(row, c, valueOf(rowsTopFirst[i][c]));
    }
  }

  // The board's rows 0 to count - 1 in the same notation (locks from the cells).
  static std::vector<std::string> read(const Board& board, int count) {
    std::vector<std::string> out;
    for (int row = count - 1; row >= 0; --row) {
      std::string line;
      for (int c = 0; c < board.w(); ++c) {
        if (board.value(row, c) <= 0)
          line += '.';
        else
          line += board.cell(row, c).lockNum > 0 ? static_cast<char>('0' + board.cell(row, c).lockNum) : 'X';
      }
      out.push_back(line);
    }
    return out;
  }

 private:
  static int valueOf(char ch) {
    if (ch == 'X') return 30;
    if (ch == '1' || ch == '2') return 30 + (ch - '0');
    return 0;
  }
};
