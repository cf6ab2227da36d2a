#include "LevelStats.h"

#include <algorithm>

#include "BoardBuilder.h"

namespace {

int countLocked(const Levels::Cubes& board) {
  int n = 0;
  for (const auto& row : board) n += static_cast<int>(std::count_if(row.begin(), row.end(), [](int v) { return v >= 10 && v % 10 > 0; }));
  return n;
}

bool hasKind(const DesignedLevel& s, int kind) {
  auto matches = [kind](int k) { return kind == 11 ? k >= 11 && k <= 17 : k == kind; };
  return matches(s.mission1.kind) || matches(s.mission2.kind);
}

}  // namespace

LevelStats LevelStats::of(const std::vector<const DesignedLevel*>& designs) {
  LevelStats st;
  if (designs.empty()) return st;
  st.first = designs.front()->number;
  st.last = designs.back()->number;
  st.levels = static_cast<int>(designs.size());
  for (const DesignedLevel* s : designs) {
    st.startInterval += 1.0 - s->startSpeed / 100.0;
    st.speedUps += s->increaseSpeed > 0;
    st.garbageRows += s->lineUp > 0;
    st.garbageCells += s->makeBlock > 0;
    st.paired += s->mission2.kind != 0;
    st.filledCells += BoardBuilder::filled(s->board);
    st.lockedCells += countLocked(s->board);
    for (std::size_t k = 0; k < kinds.size(); ++k) st.kindShare[k] += hasKind(*s, kinds[k]);
  }
  const double n = static_cast<double>(designs.size());
  for (double* v : {&st.startInterval, &st.speedUps, &st.garbageRows, &st.garbageCells, &st.paired, &st.filledCells, &st.lockedCells}) *v /= n;
  for (double& v : st.kindShare) v /= n;
  return st;
}

std::vector<LevelStats> LevelStats::blocks(const std::vector<DesignedLevel>& designs, int block) {
  std::vector<LevelStats> out;
  std::vector<const DesignedLevel*> current;
  for (const DesignedLevel& s : designs) {
    if (s.number > Levels::arcadeBase) continue;
    current.push_back(&s);
    if (static_cast<int>(current.size()) == block) {
      out.push_back(of(current));
      current.clear();
    }
  }
  if (!current.empty()) out.push_back(of(current));
  return out;
}
