#include <gtest/gtest.h>

#include "support/MenuRun.h"

namespace {

TEST(DebugKeyTest, TheZeroKeyErasesTheStoreOnlyInADebugRun) {
  const struct {
    std::vector<std::string> args;
    bool erases;
  } runs[] = {{{}, false}, {{"--debug-keys"}, true}};
  for (const auto& c : runs) {
    MenuRun run(c.args);
    run.rt.loadScene("TITLE");
    run.rt.step(1);
    run.rt.prefs().setInt("gold", 500);
    run.rt.tapKey(sf::Key::Alpha0);
    EXPECT_EQ(run.rt.prefs().hasKey("gold"), !c.erases);
    EXPECT_EQ(run.rt.prefs().hasKey("FIRSTPLAY"), !c.erases);
    EXPECT_EQ(Vars::goldCount, 0) << "the values in memory stay as they were";
    // The key stays in place across scene loads.
    run.rt.prefs().setInt("gold", 500);
    run.rt.loadScene("CLASSIC");
    run.rt.tapKey(sf::Key::Alpha0);
    EXPECT_EQ(run.rt.prefs().hasKey("gold"), !c.erases);
  }
}

}  // namespace
