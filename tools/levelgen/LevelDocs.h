#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "DesignedLevel.h"

// Writes docs/levels.md with the curve per 100 stages and the arcade levels, the chart of the
// curve (levels-curve.png) and a sheet of stage pictures (levels-stages.png).
class LevelDocs {
 public:
  static bool write(const std::vector<DesignedLevel>& designs, std::uint64_t seed, const std::string& docsDir, const std::string& assetsRoot);
  // The page itself.
  static std::string markdown(const std::vector<DesignedLevel>& designs, std::uint64_t seed);
  static const std::vector<int>& pictured();
};
