#pragma once

// The two scenes as a player meets them, headless: the title screen and the game screen on
// the packaged strips of tests/data/level_play, with buttons pressed by their names.

#include <string>

#include "level/LevelPlayEnv.h"

namespace engine {
class GameObject;
}

namespace orbwander::test {

class ScreensTest : public LevelPlayTest {
 protected:
  ScreensTest();

  // The title screen on the first start of the program, for a player who has reached
  // `maxlevel` (the stored current level is 1, as the start-up leaves it).
  void Title(int maxlevel);
  // A level straight away (the walk-through off unless asked for).
  void Level(int level, const std::string& script = "", bool tutorial = false);

  // The object of that name, active or not; none when the scenes have no such object.
  engine::GameObject* Named(const std::string& name) const;
  bool Shown(const std::string& name) const;
  // Presses the widget as the player's click would; fails the test when it cannot be pressed.
  void Press(const std::string& name);
  // Runs frames until the game scene of `level` runs; false after `limit` frames.
  bool UntilLevelRuns(int level, int limit = 400);
  std::string LevelNumberShown() const;
};

}  // namespace orbwander::test
