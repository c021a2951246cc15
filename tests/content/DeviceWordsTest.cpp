// The screens speak to the hands the player uses: the title's Play pressed with the mouse or
// a finger makes the walk-through's first hint a mouse or a hand one, and the pause screen's
// subtitle tells how to choose a tile with the keys, the mouse or a finger.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/GameScene.h"
#include "content/ScreensEnv.h"
#include "core/GameState.h"
#include "core/Settings.h"
#include "engine/input/InputBackend.h"
#include "engine/input/InputSystem.h"
#include "engine/input/RawInput.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/Tutorial.h"

namespace orbwander::test {
namespace {

enum class Hands { Keys, Mouse, Finger };

// One press of a button on the screen, as the hands make it, a frame per change.
class PressingInput : public engine::InputBackend {
 public:
  void Press(Hands hands, engine::Vector2 at, engine::KeyCode key) {
    hands_ = hands;
    at_ = at;
    key_ = key;
    frame_ = 0;
  }
  void Poll(engine::RawInput& raw, int, double) override {
    raw.ClearFrameEvents();
    raw.touches.clear();
    if (frame_ < 0) return;
    const int now = frame_++;
    if (now > 1) {
      raw.keys.clear();
      raw.mouseButtons[0] = false;
      frame_ = -1;
      return;
    }
    const bool down = now == 0;
    switch (hands_) {
      case Hands::Keys:
        if (down)
          raw.keys = {key_};
        else
          raw.keys.clear();
        break;
      case Hands::Mouse:
        raw.mousePosition = at_;
        raw.mouseButtons[0] = down;
        break;
      case Hands::Finger:
        raw.touches = {engine::Touch{7, at_, {0, 0}, down ? engine::TouchPhase::Began : engine::TouchPhase::Ended}};
        break;
    }
  }

 private:
  Hands hands_ = Hands::Keys;
  engine::Vector2 at_{0, 0};
  engine::KeyCode key_ = engine::KeyCode::Return;
  int frame_ = -1;
};

class DeviceWords : public ScreensTest {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(ORBWANDER_ASSETS);  // the packaged level 1 and its markers
  }
  // The hands take over the input (loading a level straight away brings its own).
  void UseHands() {
    auto backend = std::make_unique<PressingInput>();
    input_ = backend.get();
    world.GetSubsystem<engine::InputSystem>().SetBackend(std::move(backend));
  }
  // The first start of the program: the title on level 1, the walk-through still to come.
  void FirstTitle() {
    GameState* state = GameState::Instance();
    state->settings.maxlevel = 1;
    state->settings.tutorial = true;
    state->settings.Save();
    content::RegisterGameScene(world);
    content::RegisterIntroScene(world);
    ASSERT_TRUE(world.scenes().LoadScene(content::kIntroSceneName));
    UseHands();
    Frames(2);
  }
  engine::Vector2 CentreOf(const std::string& name) const {
    const engine::Rect r = engine::RectTransform::Of(*Named(name)).screenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  // Presses the button with the hands, as the player does (no call of its operation); the
  // keys press its key.
  void PressWith(Hands hands, const std::string& name, engine::KeyCode key) {
    ASSERT_TRUE(Shown(name)) << name;
    input_->Press(hands, CentreOf(name), key);
    Frames(4);
  }
  // The overlay's pictures shown at some frame until the current hint has played.
  std::set<std::string> PicturesOfTheFirstHint() {
    std::set<std::string> seen;
    const bool played = FramesUntil(
        [&] {
          for (const char* name : {"MouseUnclick", "MouseLeftButton", "MouseRightButton", "TouchRightUnselect",
                                   "TouchRightSelect", "KeyHint"}) {
            if (Shown(name)) seen.insert(name);
          }
          return Tutorial::Instance() && Tutorial::Instance()->hintsPlayed >= 1;
        },
        900);
    EXPECT_TRUE(played);
    return seen;
  }
  // The pause screen's subtitle, or the part of it named.
  std::string PauseSubtitle(const std::string& part = "Hint") const {
    const engine::GameObject* stop = Named("StopUI");
    if (!stop || !stop->activeInHierarchy()) return "<not shown>";
    for (engine::Transform* child : stop->transform().children()) {
      if (child->gameObject().name() == part) return child->gameObject().GetComponent<engine::Text>()->text;
    }
    return "<none>";
  }

  PressingInput* input_ = nullptr;
};

struct HandsCase {
  const char* name;
  Hands hands;
  ControlType control;       // after Play (the keys have steered nothing yet)
  const char* firstPicture;  // of the first hint
  const char* pauseWords;    // in the pause screen's subtitle
};

class ByHands : public DeviceWords, public testing::WithParamInterface<HandsCase> {};

TEST_P(ByHands, PlayPressedOnTheTitleSetsTheHintsHands) {
  const HandsCase& c = GetParam();
  FirstTitle();
  PressWith(c.hands, "Play", engine::KeyCode::Return);
  ASSERT_TRUE(UntilLevelRuns(1));
  ASSERT_NE(Tutorial::Instance(), nullptr);
  EXPECT_EQ(gs().currentControlType, c.control);
  const std::set<std::string> seen = PicturesOfTheFirstHint();
  EXPECT_TRUE(seen.count(c.firstPicture)) << "the move hint for these hands";
  if (c.hands != Hands::Keys) {
    EXPECT_FALSE(seen.count("KeyHint")) << "a pointing player is not told keys first";
  }
}

TEST_P(ByHands, ThePauseSubtitleTellsHowToChooseATileWithThoseHands) {
  const HandsCase& c = GetParam();
  Level(1);
  UseHands();
  // A keyboard player has rolled with the arrows before pausing, as the marble tells the game.
  if (c.hands == Hands::Keys) gs().setCurrentControlType(ControlType::KEYBOARD);
  PressWith(c.hands, "IStatus", engine::KeyCode::P);
  ASSERT_EQ(gs().state, State::PAUSE);
  Frames(2);
  EXPECT_EQ(gs().currentControlType, c.hands == Hands::Keys ? ControlType::KEYBOARD : c.control);
  EXPECT_NE(PauseSubtitle().find(c.pauseWords), std::string::npos) << PauseSubtitle();
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ByHands,
    testing::Values(HandsCase{"keys", Hands::Keys, ControlType::NONE, "KeyHint", "Arrow keys choose a tile"},
                    HandsCase{"mouse", Hands::Mouse, ControlType::MOUSE, "MouseUnclick", "Click a tile"},
                    HandsCase{"finger", Hands::Finger, ControlType::TOUCH, "TouchRightUnselect", "Tap a tile"}),
    [](const testing::TestParamInfo<HandsCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace orbwander::test
