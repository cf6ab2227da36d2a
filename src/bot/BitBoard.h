#pragma once
#include <array>
#include <cstdint>

#include "bot/PieceShapes.h"

class Board;

// A board as one 11-bit mask per row, for searching many placements fast. Bit c of row r is
// column c; rows at and above h are always empty.
class BitBoard {
 public:
  static constexpr int columns = 11;
  static constexpr std::uint16_t fullRow = (1u << columns) - 1;
  static constexpr int maxRows = 24;

  explicit BitBoard(int rows = 20) : rows_(rows) {}
  static BitBoard of(const Board& board);

  int h() const { return rows_; }
  std::uint16_t row(int r) const { return r >= 0 && r < rows_ ? bits_[static_cast<std::size_t>(r)] : 0; }
  // The number of rows up to the highest taken place (0 for an empty board).
  int stackHeight() const;
  bool taken(int r, int c) const { return (row(r) >> c) & 1u; }
  void set(int r, int c) { bits_[static_cast<std::size_t>(r)] |= static_cast<std::uint16_t>(1u << c); }

  // Writes the orientation's cells with its pivot on (pivotRow, pivotCol), dropping those above
  // the top as a park does, and clears the full rows; returns how many it cleared.
  int place(const PieceShapes::Orientation& o, int pivotRow, int pivotCol);
  // Any cell of the orientation with its pivot there stands on a taken place.
  bool overlaps(const PieceShapes::Orientation& o, int pivotRow, int pivotCol) const;

  friend bool operator==(const BitBoard& a, const BitBoard& b) = default;

 private:
  int clearFullRows(int from, int to);

  int rows_;
  std::array<std::uint16_t, maxRows> bits_{};
};
