#include <gtest/gtest.h>

#include <random>
#include <string>

#include "unit/prefs/CrashRig.h"
#include "support/TempDir.h"

namespace sf {
namespace {

TEST(SqlitePrefsCrash, KilledWriterNeverLosesAnAcknowledgedWriteNorDamagesTheStore) {
  constexpr int kKills = 220;
  test::TempDir dir;
  const std::uint32_t seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  test::CrashRig rig(dir.path(), seed);
  for (int kill = 1; kill <= kKills; ++kill) {
    const std::string problem = rig.cycle();
    ASSERT_EQ(problem, "") << "after kill " << kill;
  }
  // Guards the rig itself: most kills must land while writes are under way, not before the first.
  EXPECT_GT(rig.cyclesWithAcks(), kKills / 4);
}

}  // namespace
}  // namespace sf
