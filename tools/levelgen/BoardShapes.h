#pragma once
#include "LevelRng.h"
#include "modes/Levels.h"

// The outlines of starting boards. A shape marks a filled place with 1 (to be coloured later) or,
// for a picture, with the cell value of its own colour; rows from `base` up to base + height - 1
// are the shape's to fill. Shapes may fill whole rows or the spawn area; the builder mends both.
class BoardShapes {
 public:
  enum class Kind { Layers, Towers, Well, Staircase, Valley, Mountain, Checkered, Arches, Scatter, Bricks, Picture, count };

  static constexpr int pictureCount = 12;
  // `picture` picks one of the small pictures for Kind::Picture.
  static void draw(Kind kind, Levels::Cubes& board, int base, int height, LevelRng& rng, int picture = 0);
  // Rows of garbage under everything else, one hole each.
  static void garbageLayer(Levels::Cubes& board, int rows, LevelRng& rng);
  // Lifts every filled place by `rows`, for a garbage layer put under a shape.
  static void lift(Levels::Cubes& board, int rows);

 private:
  static void layers(Levels::Cubes& board, int base, int height, LevelRng& rng);
  static void towers(Levels::Cubes& board, int base, int height, LevelRng& rng);
  static void well(Levels::Cubes& board, int base, int height, LevelRng& rng);
  static void slope(Levels::Cubes& board, int base, int height, LevelRng& rng, int profile);
  static void checkered(Levels::Cubes& board, int base, int height, LevelRng& rng);
  static void arches(Levels::Cubes& board, int base, int height, LevelRng& rng);
  static void scatter(Levels::Cubes& board, int base, int height, LevelRng& rng);
  static void bricks(Levels::Cubes& board, int base, int height, LevelRng& rng);
  static void picture(Levels::Cubes& board, int base, int height, LevelRng& rng, int which);
  static void column(Levels::Cubes& board, int col, int from, int to);
};
