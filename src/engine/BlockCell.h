#pragma once

// The state of one cell: the number it was given, the image it shows and its locks.
// A board place and a piece cell object both hold one; the board's rules change it only
// through these operations, so the cell objects on screen can replay the same steps.
class BlockCell {
 public:
  // From a cell value: tens are the image, units the locks (a 0 keeps the locks as they were).
  void make(int value);
  // Show a piece number (style 2 pieces above 7 reuse images 1 to 7), garbage 9, or a moved
  // cell's number, as given under piece style mode.
  void show(int num, int mode);
  void hide();
  // Switch the picture off while the place keeps its value (the burst of a cleared row).
  void imageOff() { imageOn = false; }
  // Removes one lock; false when the cell had none to lose.
  bool unLock();
  // A moved cell brings its lock count with it.
  void setLock(int count) { lockNum = count; }

  int blockNum = 0;
  int lockNum = 0;
  // The image number on the picture, and whether the picture is on.
  int image = 0;
  bool imageOn = false;
};
