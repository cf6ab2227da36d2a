/*
 * Checks the button positions that PadLayout::of returns for a layout type and a hand, and whether
 * the pad is upright.
 */
#include <gtest/gtest.h>

#include "engine/PadLayout.h"

namespace {

TEST(PadLayoutTest, ButtonsStandWhereLayoutAndHandPutThem) {
  using V = sf::Vec3;
  // Hand 1 mirrors hand 0: x changes sign and left and right swap, so left at -250 becomes right
  // at 250. Type 5 expects the same result as type 1.
  const struct {
    int type;
    int hand;
    V left, right, down, rotate;
    bool upright;
  } cases[] = {
      {0, 0, {-250, 58, 0}, {25, 58, 0}, {-115, -62, 0}, {250, 0, 0}, false},
      {0, 1, {-25, 58, 0}, {250, 58, 0}, {115, -62, 0}, {-250, 0, 0}, false},
      {1, 0, {-280, 0, 0}, {-110, 0, 0}, {60, 0, 0}, {270, 0, 0}, true},
      {1, 1, {110, 0, 0}, {280, 0, 0}, {-60, 0, 0}, {-270, 0, 0}, true},
      {5, 1, {110, 0, 0}, {280, 0, 0}, {-60, 0, 0}, {-270, 0, 0}, true},
  };
  for (const auto& c : cases) {
    const PadLayout pad = PadLayout::of(c.type, c.hand);
    EXPECT_EQ(pad.left, c.left) << c.type << "/" << c.hand;
    EXPECT_EQ(pad.right, c.right) << c.type << "/" << c.hand;
    EXPECT_EQ(pad.down, c.down) << c.type << "/" << c.hand;
    EXPECT_EQ(pad.rotate, c.rotate) << c.type << "/" << c.hand;
    EXPECT_EQ(pad.upright, c.upright) << c.type << "/" << c.hand;
  }
}

}  // namespace
