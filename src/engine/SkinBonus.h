#pragma once

// What the block skin in use adds: a slower fall and a few points per cleared row.
class SkinBonus {
 public:
  // The seconds a skin adds to a fall interval t.
  static float addBlockSelectTime(float t, int skin);
  // The points a skin adds to each cleared row.
  static int rowBonus(int skin);
};
