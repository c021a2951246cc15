#pragma once

// A level in play, headless: the game scene of the content with the packaged levels of
// tests/data/level_play, an empty data folder, scripted input, the loopback sound output and
// short pauses after map writes.

#include <filesystem>
#include <functional>
#include <string>

#include "content/GameScene.h"
#include "core/CoreTestEnv.h"
#include "engine/core/World.h"
#include "engine/scene/Math.h"

namespace engine {
class GameObject;
}

namespace orbwander {
class GameState;
class LevelState;
}  // namespace orbwander

namespace orbwander::test {

class LevelPlayTest : public CoreTest {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  LevelPlayTest();
  ~LevelPlayTest() override;

  // Registers and loads the game scene on `level`, with the input of `script`.
  void Play(int level, const std::string& script = "", content::GameSceneOptions options = {});

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.RunFrame(kFrame);
  }
  // Runs frames until the condition holds after one; false when `limit` frames did not do it.
  bool FramesUntil(const std::function<bool()>& condition, int limit);

  GameState& gs() const;
  LevelState& level() const;
  engine::GameObject& marble() const;
  engine::Vector3 MarblePosition() const;

  std::filesystem::path previousAssets_;
  engine::World world;
};

}  // namespace orbwander::test
