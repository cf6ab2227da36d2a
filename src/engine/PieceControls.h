#pragma once

class BlockEngine;

// The player's hands on the falling piece: the pad buttons and the keys of the player's bindings. A held side move
// or soft drop acts at once, waits a first delay, then repeats; the soft drop counts its delay
// down twice as fast. LEFT moves the piece one column right and RIGHT one column left, as the
// pad's buttons have always been named.
class PieceControls {
 public:
  explicit PieceControls(BlockEngine& engine) : engine_(engine) {}

  enum Press { none = 0, pressLeft = 1, pressRight = 2, pressDown = 3, pressUp = 4 };

  void left();
  void right();
  void down();
  void up();
  void release();
  void rotate();
  // The second turn key: a quarter turn against the rotation option, with the same kicks.
  void rotateBack();
  // Drops the piece to its landing place and parks it there (when the hard-drop option is on).
  void hardDrop();
  // The frame's key presses and releases, then the repeat of a held control while play runs.
  void readKeys();
  void repeatHeld();

  float padPressTime = 0.0f;
  float firstDelayTime = 0.2f;
  float delayTime = 0.05f;
  float downdelayTime = 0.03f;
  int pressNum = none;

 private:
  void sideStep(int press, float dx, bool wallAllows);
  // A held control waits out its delay; true while it still does.
  bool countingDown(float step);
  // The control now held, and how long until it acts again.
  void holdControl(int press, float repeatDelay);
  bool softDropBlocked() const;
  // Turns the piece with the shape prepared; back tells which way the piece then counts.
  void turn(bool back);

  BlockEngine& engine_;
};
