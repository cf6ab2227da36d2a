#pragma once
#include "BoardShapes.h"
#include "LevelRng.h"
#include "modes/Levels.h"

// What a starting board has to offer its missions and its place on the curve.
struct BoardRequest {
  BoardShapes::Kind shape = BoardShapes::Kind::Layers;
  int height = 2;
  int picture = 0;        // which small picture, for a picture board
  int garbageRows = 0;    // rows of garbage under the shape
  int eightCells = 0;     // cells of image 8 for a kind-8 mission
  int colourImage = 0;    // an image 1 to 7 that a colour mission counts; 0 for none
  double lockShare = 0;   // share of cells that carry locks
  double doubleLocks = 0; // share of those with two locks
};

// Turns a shape into a legal starting board: coloured, marked for the missions, locked, with no
// full row, nothing in the spawn area and room above the stack.
class BoardBuilder {
 public:
  // Rows 16 to 19 of columns 3 to 8 are where a new piece appears.
  static constexpr int spawnRow = 16;
  static constexpr int spawnFirstColumn = 3;
  static constexpr int spawnLastColumn = 8;
  // The highest row a cell may stand in: lower under the spawn place than at the sides.
  static constexpr int middleTop = 10;
  static constexpr int sideTop = 13;

  static Levels::Cubes build(const BoardRequest& request, LevelRng& rng);
  static int count(const Levels::Cubes& board, int image);
  static int filled(const Levels::Cubes& board);

 private:
  static void colour(Levels::Cubes& board, LevelRng& rng);
  static void favour(Levels::Cubes& board, int image, LevelRng& rng);
  static void placeEights(Levels::Cubes& board, int cells, int keepImage, LevelRng& rng);
  static void placeLoneEight(Levels::Cubes& board, LevelRng& rng);
  static void lock(Levels::Cubes& board, const BoardRequest& request, LevelRng& rng);
  static void trimHeights(Levels::Cubes& board);
  static void openFullRows(Levels::Cubes& board, LevelRng& rng);
};
