// The controls panel as a player meets it on the title screen and in a paused level: chosen
// with the keys or a click, given a new key, swapping, cancelling, resetting, and leaving.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/ControlsPanel.h"
#include "content/ScreensEnv.h"
#include "content/TutorialMarkers.h"
#include "core/GameState.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "engine_platform/TempFolder.h"
#include "ui/ActionKeys.h"
#include "ui/ControlGUIScript.h"
#include "ui/KeyBindings.h"
#include "ui/Tutorial.h"

namespace orbwander::test {
namespace {

using engine::KeyCode;
using K = ActionKeys;
using Keys = std::vector<KeyCode>;

class ControlsPanelTest : public ScreensTest {
 protected:
  ControlsPanelTest() { bindings().Load(folder / "keys.toml"); }

  KeyBindings& bindings() { return world.GetSubsystem<KeyBindings>(); }
  Keys KeysOf(std::string_view action) { return bindings().Find(action)->keys; }
  content::ControlsPanel& panel() { return *Named("ControlsUI")->GetComponent<content::ControlsPanel>(); }
  std::string Status() { return panel().status.get()->text; }
  std::string RowText(std::string_view action) {
    for (const auto& row : panel().rows) {
      if (row.action == action) return row.keys.get()->text;
    }
    return "";
  }

  // One press of `key` in the coming frame, and two frames to see it through.
  void Tap(const std::string& key) {
    const std::string script = "f" + std::to_string(engine::Time::frameCount()) + " key tap " + key + "\n";
    world.GetSubsystem<engine::InputSystem>().SetBackend(
        std::make_unique<engine::ScriptedInput>(engine::ParseScript(script)));
    Frames(3);
  }

  // One press of a button of pad 0, plugged in for it.
  void PadTap(const std::string& button) {
    const std::string now = std::to_string(engine::Time::frameCount());
    const std::string script = "f" + now + " pad 0 connect\nf" + now + " pad 0 button " + button + " tap\n";
    world.GetSubsystem<engine::InputSystem>().SetBackend(
        std::make_unique<engine::ScriptedInput>(engine::ParseScript(script)));
    Frames(3);
  }

  engine::test::TempFolder folder;
};

TEST_F(ControlsPanelTest, KeysAloneRebindSwapCancelAndLeaveOnTheTitle) {
  Title(3);
  Press("Controls");
  Frames(1);
  ASSERT_TRUE(Shown("ControlsUI"));
  EXPECT_EQ(RowText(K::kRollForward), "Up, W \xC2\xB7 L stick");

  Tap("Return");  // the focus starts on the first row: roll forward
  ASSERT_TRUE(panel().Waiting());
  Tap("I");
  EXPECT_FALSE(panel().Waiting());
  EXPECT_EQ(KeysOf(K::kRollForward), Keys{KeyCode::I});
  EXPECT_EQ(RowText(K::kRollForward), "I \xC2\xB7 L stick");
  EXPECT_NE(engine::test::ReadText(folder / "keys.toml").find("roll_forward = [\"I\"]"), std::string::npos);
  // Return chose a row; it did not start the game behind the panel.
  EXPECT_EQ(gs().state, State::START);

  // The next row, given the key roll forward has: roll forward takes back roll back's.
  Tap("DownArrow");
  EXPECT_EQ(panel().focus(), 1u);
  Tap("Return");
  Tap("I");
  EXPECT_EQ(KeysOf(K::kRollBack), Keys{KeyCode::I});
  EXPECT_EQ(KeysOf(K::kRollForward), Keys{KeyCode::DownArrow});
  EXPECT_NE(Status().find("Roll forward takes Down"), std::string::npos) << Status();

  // Escape gives up waiting and changes nothing; a second Escape leaves the panel.
  Tap("Return");
  Tap("Escape");
  EXPECT_FALSE(panel().Waiting());
  EXPECT_EQ(KeysOf(K::kRollBack), Keys{KeyCode::I});
  ASSERT_TRUE(Shown("ControlsUI"));
  Tap("Escape");
  EXPECT_FALSE(Shown("ControlsUI"));
  EXPECT_TRUE(Shown("StartUI"));

  // What was saved is what the next start reads.
  KeyBindings next;
  next.Load(folder / "keys.toml");
  EXPECT_EQ(next.Find(K::kRollBack)->keys, Keys{KeyCode::I});
  EXPECT_EQ(next.Find(K::kRollForward)->keys, Keys{KeyCode::DownArrow});
}

TEST_F(ControlsPanelTest, APadAloneMovesChoosesRebindsAndLeaves) {
  using engine::PadButton;
  Title(3);
  Press("Controls");
  Frames(1);
  PadTap("dpright");  // to the other column: pause
  PadTap("dpdown");   // raise
  EXPECT_EQ(panel().focus(), 9u);
  PadTap("a");
  ASSERT_TRUE(panel().Waiting());
  PadTap("leftshoulder");
  EXPECT_FALSE(panel().Waiting());
  EXPECT_EQ(bindings().Find(K::kRaise)->pads, std::vector<PadButton>{PadButton::LeftShoulder});
  EXPECT_EQ(KeysOf(K::kRaise), Keys{KeyCode::U});  // a pad button leaves the keys alone
  EXPECT_EQ(RowText(K::kRaise), "U \xC2\xB7 LB");

  // The rolling actions follow the stick: a button is refused and the panel keeps waiting.
  PadTap("dpleft");
  PadTap("dpup");
  EXPECT_EQ(panel().focus(), 0u);
  PadTap("a");
  PadTap("x");
  EXPECT_TRUE(panel().Waiting());
  EXPECT_NE(Status().find("left stick"), std::string::npos) << Status();
  EXPECT_TRUE(bindings().Find(K::kRollForward)->pads.empty());
  PadTap("start");  // gives up waiting
  EXPECT_FALSE(panel().Waiting());
  PadTap("b");  // leaves the panel
  EXPECT_FALSE(Shown("ControlsUI"));
  EXPECT_EQ(gs().state, State::START);
}

TEST_F(ControlsPanelTest, ResetPutsBackEveryDefaultAndSavesThem) {
  Title(3);
  bindings().BindKey(K::kZoomIn, KeyCode::Z);
  Press("Controls");
  Frames(1);
  EXPECT_EQ(RowText(K::kZoomIn), "Z \xC2\xB7 RT");
  Press("ResetKeys");
  Frames(1);
  EXPECT_EQ(KeysOf(K::kZoomIn), Keys{KeyCode::PageUp});
  EXPECT_EQ(RowText(K::kZoomIn), "PgUp \xC2\xB7 RT");
  KeyBindings saved;
  saved.Load(folder / "keys.toml");
  EXPECT_EQ(saved.Find(K::kZoomIn)->keys, Keys{KeyCode::PageUp});
}

// In a paused level the key given to the panel does nothing else: P does not resume, R does
// not ask to restart; and the panel gives back the pause panel when it closes.
TEST_F(ControlsPanelTest, WhilePausedTheNewKeyDoesNothingElse) {
  Level(2);
  Press("IStatus");
  Frames(2);
  ASSERT_EQ(gs().state, State::PAUSE);
  Press("PauseControls");
  Frames(1);
  ASSERT_TRUE(Shown("ControlsUI"));
  EXPECT_FALSE(Shown("PauseUI"));
  EXPECT_FALSE(Shown("EditorUI"));

  Press(std::string(K::kRestart));
  Frames(1);
  Tap("P");
  EXPECT_EQ(KeysOf(K::kRestart), Keys{KeyCode::P});
  EXPECT_EQ(KeysOf(K::kPause), Keys{KeyCode::R});  // both work in a level: swapped
  EXPECT_EQ(gs().state, State::PAUSE);
  Press(std::string(K::kRaise));
  Frames(1);
  Tap("W");  // raising is for editing, rolling for play: W may do both
  EXPECT_EQ(KeysOf(K::kRaise), Keys{KeyCode::W}) << Status();
  EXPECT_EQ(KeysOf(K::kRollForward), (Keys{KeyCode::UpArrow, KeyCode::W}));
  Press(std::string(K::kLower));
  Frames(1);
  Tap("R");  // R pauses now, in play and while editing: pausing takes D
  EXPECT_EQ(KeysOf(K::kLower), Keys{KeyCode::R}) << Status();
  EXPECT_EQ(KeysOf(K::kPause), Keys{KeyCode::D});
  EXPECT_FALSE(Shown("RestartGameUI"));
  EXPECT_EQ(gs().state, State::PAUSE);

  Press("ControlsBack");
  Frames(2);
  EXPECT_TRUE(Shown("PauseUI"));
  EXPECT_TRUE(Shown("EditorUI"));
  // The new keys work at once: P now asks to restart.
  Tap("P");
  EXPECT_TRUE(Shown("RestartGameUI"));
}

// Restarting goes back to the last save, so in play the restart key asks first and a second
// press answers; once the time is up it starts the level again at once.
TEST_F(ControlsPanelTest, RestartKeyAsksFirstInPlayAndRestartsAtTheEnd) {
  Level(2);
  ASSERT_TRUE(UntilLevelRuns(2));
  Tap("R");
  EXPECT_EQ(gs().state, State::PAUSE);
  ASSERT_TRUE(Shown("RestartGameUI"));
  Tap("Escape");  // the question's safe answer
  EXPECT_FALSE(Shown("RestartGameUI"));
  EXPECT_EQ(gs().state, State::PAUSE);
  Tap("R");
  ASSERT_TRUE(Shown("RestartGameUI"));
  Tap("R");
  EXPECT_TRUE(UntilLevelRuns(2)) << "the second press restarts the level";

  gs().EndGame();
  Frames(2);
  ASSERT_EQ(gs().state, State::ENDGAME);
  Tap("R");
  EXPECT_NE(gs().state, State::ENDGAME);
  EXPECT_TRUE(UntilLevelRuns(2));
}

// The walk-through's lines and the pause's subtitle name the keys in use, or the pad's buttons.
TEST_F(ControlsPanelTest, HintsNameTheKeysInUse) {
  using Step = Tutorial::Step;
  using content::TutorialMarkers;
  EXPECT_EQ(TutorialMarkers::KeysOf(Step::MOVE), "Arrow keys or W A S D:  roll the marble onto the ring");
  EXPECT_EQ(ControlGUIScript::PauseHintFor(ControlType::KEYBOARD),
            "Arrow keys choose a tile, then U raises, D lowers or L smooths it.");
  bindings().BindKey(K::kRollForward, KeyCode::I);
  bindings().BindKey(K::kRollLeft, KeyCode::J);
  bindings().BindKey(K::kRollBack, KeyCode::K);
  bindings().BindKey(K::kRollRight, KeyCode::L);
  bindings().BindKey(K::kRaise, KeyCode::R);
  bindings().BindKey(K::kCameraLeft, KeyCode::Z);
  bindings().BindKey(K::kGuide, KeyCode::V);
  const struct {
    Step step;
    bool pad;
    const char* text;
  } cases[] = {
      {Step::MOVE, false, "I J K L:  roll the marble onto the ring"},
      {Step::MOVE, true, "Left stick or d-pad:  roll the marble onto the ring"},
      {Step::VIEW, false, "Hold Z or E for a second:  the view turns a quarter turn round the marble"},
      {Step::VIEW, true, "Right stick:  turn the view round the marble"},
      {Step::PAUSE, true, "Start or B:  pause the game"},
      {Step::CRAFTUP, false, "Arrow keys:  move the highlighted tile onto the ring,  then  R:  raise it"},
      {Step::CRAFTDOWN, true, "D-pad:  move the highlighted tile onto the ring,  then  Y:  lower it"},
      {Step::CRAFTSMOOTH, true, "D-pad:  move the highlighted tile onto the ring,  then  right shoulder:  smooth it"},
      {Step::RESUME, true, "Start, or A on Resume:  back to the game"},
      {Step::IDEA, false, "V:  watch the video guide"},
      {Step::IDEA, true, "Left shoulder:  watch the video guide"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TutorialMarkers::KeysOf(c.step, c.pad), c.text) << Tutorial::StepName(c.step) << " pad " << c.pad;
  }
  EXPECT_EQ(TutorialMarkers::KeysOnTheRing(Step::CRAFTUP, false), "The highlighted tile is on the ring:  R:  raise it");
  EXPECT_EQ(ControlGUIScript::PauseHintFor(ControlType::KEYBOARD),
            "Arrow keys choose a tile, then R raises, D lowers or L smooths it.");
  bindings().BindPadButton(K::kSmooth, engine::PadButton::LeftShoulder);
  EXPECT_EQ(ControlGUIScript::PauseHintFor(ControlType::GAMEPAD),
            "The d-pad chooses a tile, then X raises, Y lowers or left shoulder smooths it.");
}

}  // namespace
}  // namespace orbwander::test
