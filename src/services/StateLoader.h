#pragma once

// Loads the global state and starts what goes with it: the game services and the ads. Every scene
// controller that may be the first of a run asks for the state through here, and so does a cloud
// restore after writing the stored settings.
class StateLoader {
 public:
  // Loads the state when no scene has done so yet in this run.
  static void loadOnce();
  static void loadVars();
};
