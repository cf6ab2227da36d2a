#pragma once
#include "art/Shape.h"

namespace art {

// The white symbols on buttons, each one shape fitted in a square of side 2 * r around a centre.
enum class Symbol {
  Pause, Play, Home, Replay, Next, Close, Gear, Bag, Podium, Trophy, CloudUp, CloudDown, Grid, Screen,
  Picture, Back, Note, Speaker, Slash, TurnClockwise, TurnAnticlockwise, ArrowLeft, ArrowRight, ArrowDown,
  Swap, Check, Lock, Star, Rows, Stack, Hand, Pad, Sword, Globe,
};

class Pictogram {
 public:
  static Shape shape(Symbol symbol, Point centre, float r);
};

}  // namespace art
