#pragma once
#include <fstream>
#include <string>
#include <vector>

// Writes a level file: the status line, the two missions, and the board given as rows from row
// 0 upwards, one character a column (a digit is a cell of that image, '.' an empty place).
inline void writeLevelFile(const std::string& path, const std::string& status, const std::string& mission1,
                           const std::string& mission2, const std::vector<std::string>& rowsFromBottom) {
  std::vector<std::string> board(19, "0,0,0,0,0,0,0,0,0,0,0,");
  for (std::size_t r = 0; r < rowsFromBottom.size(); ++r) {
    std::string line;
    for (char c : rowsFromBottom[r]) line += (c == '.' ? std::string("0") : std::string(1, c) + "0") + ",";
    board[r] = line;
  }
  std::ofstream out(path);
  out << status << "\n{\"mission1\":\"" << mission1 << "\",\"mission2\":\"" << mission2 << "\"}\n";
  for (int r = 18; r >= 0; --r) out << board[static_cast<std::size_t>(r)] << "\n";
}
