/*
 * Points the test at the packaged level data on construction, and starts a level that takes its
 * input from a script.
 */
#include "level/LevelPlayEnv.h"

#include <filesystem>

#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/scene/GameObject.h"

namespace orbwander::test {

LevelPlayTest::LevelPlayTest() { UseAssets(std::filesystem::path(ORBWANDER_TEST_DATA) / "level_play"); }

void LevelPlayTest::Play(int levelNumber, const std::string& script, content::GameSceneOptions options) {
  // Set before the scene loads, so that the level's first frame already reads the scripted input.
  world.GetSubsystem<engine::InputSystem>().SetBackend(
      std::make_unique<engine::ScriptedInput>(engine::ParseScript(script)));
  ASSERT_TRUE(LoadGameScene(levelNumber, options));
}

engine::Vector3 LevelPlayTest::MarblePosition() const { return marble().transform().position(); }

}  // namespace orbwander::test
