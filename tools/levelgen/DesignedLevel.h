#pragma once
#include <string>

#include "modes/Levels.h"

// One mission slot: its kind and count; kind 0 is no mission.
struct MissionSlot {
  int kind = 0;
  int count = 0;

  std::string text() const { return std::to_string(kind) + "_" + std::to_string(count); }
};

// A designed level, ready to be written as a level file.
struct DesignedLevel {
  int number = 0;  // 1 to 3000 for stages, 10001 to 10030 for arcade levels
  // Percent values and counts as the status line gives them.
  double startSpeed = 0;
  double maxSpeed = 0;
  int increaseSpeed = 0;
  double upSpeed = 0;
  int lineUp = 0;
  int makeBlock = 0;
  MissionSlot mission1;
  MissionSlot mission2;
  Levels::Cubes board{};

  std::string statusLine() const;
  std::string missionLine() const;
  // The 19 board lines, row 18 first, each ending in a line feed.
  std::string boardLines() const;
  std::string text() const;
  // What makes two levels the same to a player: the missions and the starting board.
  std::string identity() const { return missionLine() + "\n" + boardLines(); }
};
