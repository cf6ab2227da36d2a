#pragma once
#include <string>

// The fourteen values a cloud save carries from one device to another.
struct SavedProgress {
  int bgm = 0;
  int snd = 0;
  int controllType = 0;
  int hand = 0;
  int goldCount = 0;
  int rotae = 0;
  std::string buyBlock;
  int selectBlock = 0;
  std::string clearLevel;
  int arcadeBestScore = 0;
  int classicBestScore = 0;
  int multiWin = 0;
  int multiLose = 0;
  int multiPoint = 0;
};
