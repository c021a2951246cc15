// A gamepad in a level, headless through pad script lines: the right stick turns the camera,
// the triggers zoom, and while paused the d-pad moves the selected tile and X, Y and the right
// shoulder raise, lower and smooth it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "camera/CameraDriver.h"
#include "content/ScreensEnv.h"
#include "core/GameState.h"
#include "core/NameManager.h"
#include "editor/Editor.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace orbwander::test {
namespace {

class PadPlayTest : public ScreensTest {
 protected:
  // The script's lines, each "+<frames> <pad command>" counted from the coming frame.
  void Pad(const std::vector<std::pair<int, std::string>>& lines, int frames) {
    const auto now = engine::Time::frameCount();
    std::string script = "f" + std::to_string(now) + " pad 0 connect\n";
    for (const auto& [after, command] : lines) {
      script += "f" + std::to_string(now + static_cast<std::uint64_t>(after)) + " pad 0 " + command + "\n";
    }
    world.GetSubsystem<engine::InputSystem>().SetBackend(
        std::make_unique<engine::ScriptedInput>(engine::ParseScript(script)));
    Frames(frames);
  }

  CameraDriver& camera() { return *engine::GameObject::Find(NameManager::Camera)->GetComponent<CameraDriver>(); }
  Editor& editor() { return *Named(std::string(NameManager::mainGUI))->GetComponent<Editor>(); }
};

TEST_F(PadPlayTest, RightStickTurnsTheCameraAndTheTriggersZoom) {
  Level(2);
  ASSERT_TRUE(UntilLevelRuns(2));
  const float yaw = camera().yaw();
  Pad({{1, "axis rightx 1"}, {31, "axis rightx 0"}}, 40);
  EXPECT_GT(camera().yaw(), yaw + 20);  // about half a second at the keys' rate
  EXPECT_EQ(gs().currentControlType, ControlType::GAMEPAD);
  const float turned = camera().yaw();
  Pad({{1, "axis rightx -1"}, {31, "axis rightx 0"}}, 40);
  EXPECT_LT(camera().yaw(), turned - 20);

  const float distance = camera().desiredDistance();
  Pad({{1, "axis righttrigger 1"}, {21, "axis righttrigger 0"}}, 30);
  EXPECT_LT(camera().desiredDistance(), distance * 0.9f);
  const float nearer = camera().desiredDistance();
  Pad({{1, "axis lefttrigger 1"}, {21, "axis lefttrigger 0"}}, 30);
  EXPECT_GT(camera().desiredDistance(), nearer * 1.1f);
}

TEST_F(PadPlayTest, WhilePausedTheDpadMovesTheTileAndFaceButtonsEditIt) {
  Level(2);
  ASSERT_TRUE(UntilLevelRuns(2));
  Press("IStatus");
  Frames(2);
  ASSERT_EQ(gs().state, State::PAUSE);
  int edits = 0;
  editor().keyEdited = [&] { ++edits; };
  Frames(1);
  const TileKey start = editor().currentSelection;

  Pad({{1, "button dpright tap"}}, 4);
  const TileKey moved = editor().currentSelection;
  EXPECT_EQ(std::abs(moved.x - start.x) + std::abs(moved.z - start.z), 1);
  Pad({{1, "button dpleft tap"}}, 4);
  EXPECT_EQ(editor().currentSelection, start);
  Pad({{1, "button dpup tap"}}, 4);
  EXPECT_NE(editor().currentSelection, start);
  EXPECT_EQ(edits, 0);

  Pad({{1, "button x tap"}}, 4);
  EXPECT_EQ(edits, 1);
  Pad({{1, "button y tap"}}, 4);
  EXPECT_EQ(edits, 2);
  Pad({{1, "button rightshoulder tap"}}, 4);
  EXPECT_EQ(edits, 3);
  EXPECT_EQ(gs().state, State::PAUSE);
}

}  // namespace
}  // namespace orbwander::test
