// The screens from a gamepad or the keyboard alone: the focus on the title, pause, question and
// end panels, moved and pressed through scripted input as a player's pad or keys would.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/ScreenFocus.h"
#include "content/ScreenKeys.h"
#include "content/ScreensEnv.h"
#include "core/GameState.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "level/LevelState.h"

namespace orbwander::test {
namespace {

class ScreenFocusTest : public ScreensTest {
 protected:
  // The game's own pictures: the focus picture is told from the buttons' by its texture.
  ScreenFocusTest() {
    engine::Resources::SetRoot(ORBWANDER_ASSETS);
    engine::Texture::ClearCache();
  }

  // Plays `lines` ("<frames from now> <command>") from the next frame on. The devices keep
  // their state from one call to the next (a pad stays connected, a stick where it was).
  void Input(const std::string& lines) {
    std::string script;
    const auto now = world.clock().frameCount();
    std::size_t start = 0;
    while (start < lines.size()) {
      std::size_t end = lines.find('\n', start);
      if (end == std::string::npos) end = lines.size();
      const std::string line = lines.substr(start, end - start);
      start = end + 1;
      if (line.empty()) continue;
      const std::size_t space = line.find(' ');
      script += "f" + std::to_string(now + std::stoul(line.substr(0, space))) + line.substr(space) + "\n";
    }
    world.GetSubsystem<engine::InputSystem>().SetBackend(
        std::make_unique<engine::ScriptedInput>(engine::ParseScript(script)));
  }

  content::ScreenKeys& Keys() {
    engine::GameObject* controller = Named("GUIController");
    EXPECT_NE(controller, nullptr);
    auto* keys = controller ? controller->GetComponent<content::ScreenKeys>() : nullptr;
    if (!keys) throw std::runtime_error("no ScreenKeys on the screen");
    return *keys;
  }

  // The button with the focus, by name; "" when none has it.
  std::string Focused() {
    const engine::Button* button = Keys().focus.focused();
    return button ? button->gameObject().name() : "";
  }

  // Whether the button shows the focus picture.
  bool DrawnFocused(const std::string& name) {
    const auto* image = Named(name)->GetComponent<engine::Image>();
    return image && image->sprite &&
           image->sprite->texture() == engine::Texture::Load(content::ScreenFocus::kFocusPicture);
  }
};

// The title: the d-pad and the stick go through Play, Controls and Quit (the stick repeating
// while held over), left and right turn the level chooser, and A presses the button with the
// focus.
TEST_F(ScreenFocusTest, TheTitleFromAPad) {
  Title(3);
  Frames(2);
  EXPECT_EQ(Focused(), "Play");
  EXPECT_TRUE(DrawnFocused("Play"));
  EXPECT_FALSE(DrawnFocused("Quit"));

  Input("1 pad 0 connect\n2 pad 0 button dpdown tap\n");
  Frames(3);
  EXPECT_EQ(Focused(), "Controls");
  EXPECT_TRUE(DrawnFocused("Controls"));
  EXPECT_FALSE(DrawnFocused("Play"));

  // Down past the last wraps round to the first; up from the first to the last.
  Input("1 pad 0 axis lefty 1\n2 pad 0 axis lefty 0\n3 pad 0 button dpdown tap\n");
  Frames(4);
  EXPECT_EQ(Focused(), "Play");
  Input("1 pad 0 button dpup tap\n");
  Frames(2);
  EXPECT_EQ(Focused(), "Quit");

  // Held over: one step at once, then after the repeat delay one per repeat period.
  Input("1 pad 0 axis lefty -0.9\n");
  Frames(1);
  EXPECT_EQ(Focused(), "Controls");
  const int repeatFrames = static_cast<int>(content::ScreenKeys::kRepeatDelay * 60) + 1;
  Frames(repeatFrames - 2);
  EXPECT_EQ(Focused(), "Controls");
  Frames(2);
  EXPECT_EQ(Focused(), "Play");
  Frames(static_cast<int>(content::ScreenKeys::kRepeatEvery * 60) + 1);
  EXPECT_EQ(Focused(), "Quit");
  Input("1 pad 0 axis lefty 0\n2 pad 0 button dpdown tap\n");
  Frames(2);
  EXPECT_EQ(Focused(), "Play");

  EXPECT_EQ(LevelNumberShown(), "3");
  Input("1 pad 0 button dpleft tap\n3 pad 0 axis leftx -1\n4 pad 0 axis leftx 0\n");
  Frames(5);
  EXPECT_EQ(LevelNumberShown(), "1");
  Input("1 pad 0 button dpright tap\n");
  Frames(3);
  EXPECT_EQ(LevelNumberShown(), "2");
  EXPECT_EQ(Focused(), "Play");

  Input("1 pad 0 button a tap\n");
  ASSERT_TRUE(UntilLevelRuns(2));
}

// In a level: Start pauses with the panel's first button in focus; the stick moves it (the
// d-pad is the editor's meanwhile); A asks the question with its safe answer in focus; B takes
// the question back; A on Resume plays on.
TEST_F(ScreenFocusTest, PauseAndItsQuestionsFromAPad) {
  Level(2);
  Frames(2);
  EXPECT_EQ(Focused(), "");
  Input("1 pad 0 connect\n2 pad 0 button start tap\n");
  ASSERT_TRUE(FramesUntil([&] { return gs().state == State::PAUSE; }, 5));
  Frames(1);
  EXPECT_TRUE(Shown("PauseUI"));
  EXPECT_EQ(Focused(), "Resume");
  EXPECT_TRUE(DrawnFocused("Resume"));

  Input("1 pad 0 connect\n2 pad 0 button dpdown tap\n");
  Frames(3);
  EXPECT_EQ(Focused(), "Resume") << "the d-pad chooses the editor's tile while paused";
  Input("1 pad 0 connect\n2 pad 0 axis lefty 1\n3 pad 0 axis lefty 0\n");
  Frames(3);
  EXPECT_EQ(Focused(), "PauseRestart");

  Input("1 pad 0 connect\n2 pad 0 button a tap\n");
  Frames(3);
  EXPECT_TRUE(Shown("RestartGameUI"));
  EXPECT_EQ(Focused(), "CancelRestart");
  EXPECT_TRUE(DrawnFocused("CancelRestart"));
  EXPECT_FALSE(DrawnFocused("PauseRestart"));

  Input("1 pad 0 connect\n2 pad 0 button b tap\n");
  Frames(3);
  EXPECT_FALSE(Shown("RestartGameUI"));
  EXPECT_TRUE(Shown("PauseUI"));
  EXPECT_EQ(gs().state, State::PAUSE);
  EXPECT_EQ(Focused(), "Resume");  // a panel that comes back starts on its first button

  Input("1 pad 0 connect\n2 pad 0 button a tap\n");
  ASSERT_TRUE(FramesUntil([&] { return gs().state == State::RUNNING; }, 5));
  EXPECT_FALSE(Shown("PauseUI"));
  EXPECT_EQ(Focused(), "");
}

// A question answered from the keyboard: Tab goes round its buttons, Shift+Tab back; Return
// presses the one in focus.
TEST_F(ScreenFocusTest, AQuestionFromTheKeyboard) {
  Level(2);
  Press("IStatus");
  Press("PauseMainMenu");
  Frames(1);
  EXPECT_EQ(Focused(), "CancelLeave");
  Input("1 key tap Tab\n");
  Frames(2);
  EXPECT_EQ(Focused(), "ConfirmLeave");
  Input("1 key down LeftShift\n2 key tap Tab\n3 key up LeftShift\n4 key tap Tab\n");
  Frames(5);
  EXPECT_EQ(Focused(), "ConfirmLeave");
  Input("1 key tap Return\n");
  ASSERT_TRUE(FramesUntil([&] { return gs().state == State::START && Shown("StartUI"); }, 400));
}

// The end panels: the first button has the focus; the arrows move it; Return or A presses it.
TEST_F(ScreenFocusTest, EndPanels) {
  const struct {
    const char* name;
    const char* lines;
    const char* pressed;
  } cases[] = {
      {"A on the first", "1 pad 0 connect\n2 pad 0 button a tap\n", "NextLevel"},
      {"down, then Return", "1 key tap DownArrow\n3 key tap Return\n", "PlayAgain"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Level(2);
    Frames(2);
    gs().EndLevel();
    Frames(2);
    ASSERT_TRUE(Shown("AllTargetUI"));
    EXPECT_EQ(Focused(), "NextLevel");
    Input(c.lines);
    if (std::string(c.pressed) == "NextLevel") {
      ASSERT_TRUE(UntilLevelRuns(3));
    } else {
      ASSERT_TRUE(FramesUntil([&] { return gs().state == State::RUNNING; }, 400));
      EXPECT_EQ(gs().settings.currentlevel, 2);
    }
  }
}

// The control icon follows the device that steered last: the pad's d-pad or stick, a press of
// one of its buttons, then the keys again.
TEST_F(ScreenFocusTest, TheControlIconShowsTheGamepadWhenItWasUsedLast) {
  Level(2);
  ASSERT_TRUE(FramesUntil([&] { return !level().sceneStarting; }, 200));
  const auto icon = [&] {
    const auto* image = Named("ControlType")->GetComponent<engine::Image>();
    return image && image->sprite ? image->sprite->texture() : nullptr;
  };
  const struct {
    const char* what;
    const char* lines;
    ControlType control;
    const char* picture;
  } steps[] = {
      {"the d-pad", "1 pad 0 connect\n2 pad 0 button dpright down\n8 pad 0 button dpright up\n", ControlType::GAMEPAD,
       "GUI/gamepad"},
      {"the arrow keys", "1 key down RightArrow\n8 key up RightArrow\n", ControlType::KEYBOARD, "GUI/keyboard"},
      {"the left stick", "1 pad 0 axis leftx -1\n8 pad 0 axis leftx 0\n", ControlType::GAMEPAD, "GUI/gamepad"},
      {"a click", "1 mouse click 0\n", ControlType::MOUSE, "GUI/mouse"},
      {"the pad's start", "1 pad 0 button start tap\n3 pad 0 button start tap\n", ControlType::GAMEPAD, "GUI/gamepad"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    Input(step.lines);
    Frames(10);
    EXPECT_EQ(gs().currentControlType, step.control);
    ASSERT_NE(engine::Texture::Load(step.picture), nullptr);
    EXPECT_EQ(icon(), engine::Texture::Load(step.picture));
  }
}

}  // namespace
}  // namespace orbwander::test
