#pragma once

// The game scene of the content in play, headless: a 1280 x 720 screen, short pauses after map
// writes (abandoned at the end), and the assets folder the test names, put back afterwards.

#include <filesystem>

#include "content/GameScene.h"
#include "support/WorldTest.h"

namespace engine {
class GameObject;
}

namespace orbwander {
class GameState;
class LevelState;
}  // namespace orbwander

namespace orbwander::test {

class GamePlayTest : public WorldTest {
 protected:
  GamePlayTest();
  ~GamePlayTest() override;

  // Reads the game's files from `folder` until the test ends.
  void UseAssets(const std::filesystem::path& folder);
  // Stores `level` as the level to play, registers the game scene and loads it; false when it
  // did not load.
  bool LoadGameScene(int level, const content::GameSceneOptions& options = {});

  // The running game's state, level controller and marble; std::logic_error when there is none.
  GameState& gs() const;
  LevelState& level() const;
  engine::GameObject& marble() const;

 private:
  std::filesystem::path previousAssets_;
};

}  // namespace orbwander::test
