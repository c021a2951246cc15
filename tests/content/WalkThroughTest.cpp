// A new player on level 1: the walk-through advances as the player does what each hint shows,
// through the game screen's own buttons, and ends switched off in the stored settings.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "content/ScreensEnv.h"
#include "core/GameState.h"
#include "core/Settings.h"
#include "editor/Editor.h"
#include "engine/input/InputBackend.h"
#include "engine/input/InputSystem.h"
#include "engine/input/RawInput.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "terrain/VornMap.h"
#include "terrain/VornTile.h"
#include "ui/Tutorial.h"

namespace orbwander::test {
namespace {

// Input decided frame by frame by the test.
class LiveInput : public engine::InputBackend {
 public:
  std::function<void(engine::RawInput&)> poll;
  void Poll(engine::RawInput& raw, int, double) override {
    raw.ClearFrameEvents();
    if (poll) poll(raw);
  }
};

class WalkThroughTest : public ScreensTest {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(ORBWANDER_ASSETS);  // the packaged level 1 and its markers
    Level(1, "", true);
    auto backend = std::make_unique<LiveInput>();
    input_ = backend.get();
    world.GetSubsystem<engine::InputSystem>().SetBackend(std::move(backend));
  }

  Tutorial& tutorial() const { return *Tutorial::Instance(); }
  bool StepBecomes(Tutorial::Step step, int limit = 500) {
    return FramesUntil([&] { return tutorial().step == step; }, limit);
  }
  float Heading() const {
    engine::Camera* camera = engine::Camera::main();
    return camera ? engine::math::ToEuler(camera->transform().rotation()).y : -1.0f;
  }
  bool MarkerShown(const std::string& name) const {
    const engine::GameObject* marker = Named(name);
    const auto* look = marker ? marker->GetComponentInChildren<engine::MeshRenderer>(true) : nullptr;
    return look && look->enabled;
  }

  LiveInput* input_ = nullptr;
};

// A newcomer at the keyboard: waits for each hint to play, reads the keys it names and
// presses them, looking at the screen to tell which arrow leads where.
class KeyboardWalkThrough : public WalkThroughTest {
 protected:
  using Key = engine::KeyCode;

  void SetUp() override {
    WalkThroughTest::SetUp();
    input_->poll = [this](engine::RawInput& raw) { raw.keys = held_; };
  }

  void Hold(Key key) { held_.insert(key); }
  void Release(Key key) { held_.erase(key); }
  void Tap(Key key) {
    Hold(key);
    Frames(1);
    Release(key);
    Frames(1);
  }
  // Frames until the current step's hint has played to its end, with the clock watched.
  bool HintPlayed() {
    return FramesUntil(
        [&] {
          clockMoved_ = clockMoved_ || gs().time != 0;
          return tutorial().hintsPlayed >= 1;
        },
        600);
  }
  std::string KeysShown() const {
    if (!Shown("KeyHint")) return "<no key hint>";
    const engine::GameObject* text = Named("KeyHintText");
    return text ? text->GetComponent<engine::Text>()->text : "<none>";
  }
  engine::Vector2 ScreenOf(const engine::Vector3& at) const {
    const engine::Vector3 p = engine::Camera::main()->WorldToScreenPoint(at);
    return {p.x, p.y};
  }
  // The arrow that points from one place on the screen towards the other.
  static Key ArrowToward(engine::Vector2 from, engine::Vector2 to) {
    const engine::Vector2 d = to - from;
    if (std::abs(d.x) >= std::abs(d.y)) return d.x > 0 ? Key::RightArrow : Key::LeftArrow;
    return d.y > 0 ? Key::UpArrow : Key::DownArrow;
  }
  TileKey TileOf(const std::string& marker) const {
    const engine::Vector3 at = Named(marker)->transform().position();
    return {static_cast<std::int64_t>(std::lround(at.x)), static_cast<std::int64_t>(std::lround(at.z))};
  }
  Editor& editor() const { return *Named("MainUI")->GetComponent<Editor>(); }
  // Arrow taps until the selection is on the tile, each chosen as a player does who sees the
  // ground from the camera: is the tile more ahead of the selection, or more to a side?
  bool SelectWithArrows(TileKey tile) {
    for (int taps = 0; taps < 40 && editor().currentSelection != tile; ++taps) {
      const engine::Transform& view = engine::Camera::main()->transform();
      const engine::Vector2 ahead = glm::normalize(engine::Vector2(view.forward().x, view.forward().z));
      const engine::Vector2 right = glm::normalize(engine::Vector2(view.right().x, view.right().z));
      const TileKey at = editor().currentSelection;
      const engine::Vector2 d(static_cast<float>(tile.x - at.x), static_cast<float>(tile.z - at.z));
      const float along = glm::dot(d, ahead);
      const float across = glm::dot(d, right);
      if (std::abs(along) >= std::abs(across)) {
        Tap(along > 0 ? Key::UpArrow : Key::DownArrow);
      } else {
        Tap(across > 0 ? Key::RightArrow : Key::LeftArrow);
      }
    }
    return editor().currentSelection == tile;
  }
  float CentreOf(TileKey tile) const { return gs().getVornMap()->Get(tile)->c; }

  std::set<Key> held_;
  bool clockMoved_ = false;
};

TEST_F(WalkThroughTest, TheHintsLeadThroughEveryStepAndTheEndIsStored) {
  ASSERT_NE(Tutorial::Instance(), nullptr);
  ASSERT_NE(Named("MOVEObject"), nullptr) << "level 1 places the move marker";
  EXPECT_EQ(tutorial().step, Tutorial::Step::MOVE);
  Frames(2);
  EXPECT_TRUE(MarkerShown("MOVEObject"));
  EXPECT_FALSE(MarkerShown("VIEWObject"));

  // A mouse click makes this a mouse player: hints show the mouse pictograms.
  input_->poll = [](engine::RawInput& raw) { raw.mouseButtons[0] = !raw.mouseButtons[0]; };
  Frames(2);
  input_->poll = nullptr;
  EXPECT_EQ(gs().currentControlType, ControlType::MOUSE);

  // Roll well away from the marker (here: carried there) and the next tick moves on.
  engine::GameObject* marker = Named("MOVEObject");
  marble().transform().SetPosition(marker->transform().position() + engine::Vector3(11, 0.5f, 0));
  ASSERT_TRUE(StepBecomes(Tutorial::Step::VIEW));
  EXPECT_FALSE(MarkerShown("MOVEObject"));

  // Turn the camera with the right button until it looks the way the hint drags.
  input_->poll = [this](engine::RawInput& raw) {
    raw.mouseButtons[1] = true;
    raw.mouseDelta = {-8, 0};
    raw.mousePosition += raw.mouseDelta;
    if (raw.mousePosition.x < 100) raw.mousePosition.x = 1100;
  };
  ASSERT_TRUE(FramesUntil([&] { return Heading() > 240 && Heading() < 290; }, 2000)) << Heading();
  input_->poll = [](engine::RawInput& raw) { raw.mouseButtons[1] = false; };
  ASSERT_TRUE(StepBecomes(Tutorial::Step::PAUSE)) << Heading();
  input_->poll = nullptr;

  Press("IStatus");
  ASSERT_TRUE(StepBecomes(Tutorial::Step::CRAFTDOWN));
  // Each editor button completes one editing step, whichever it is.
  Press("LevelDOWN");
  EXPECT_EQ(tutorial().step, Tutorial::Step::CRAFTUP);
  Press("LevelUP");
  EXPECT_EQ(tutorial().step, Tutorial::Step::CRAFTSMOOTH);
  Press("Smooth");
  EXPECT_EQ(tutorial().step, Tutorial::Step::RESUME);

  Press("IStatus");
  ASSERT_TRUE(StepBecomes(Tutorial::Step::IDEA));
  EXPECT_EQ(gs().state, State::RUNNING);
  Press("IVidGuide");
  EXPECT_EQ(tutorial().step, Tutorial::Step::NONE);
  EXPECT_EQ(gs().state, State::VIDEO);
  Press("CloseGuide");
  Frames(2);
  EXPECT_EQ(gs().state, State::RUNNING);

  EXPECT_FALSE(Settings::Load().tutorial);
  for (const char* name : {"MOVEObject", "VIEWObject", "CRAFTDOWNObject"}) EXPECT_FALSE(MarkerShown(name)) << name;
  EXPECT_FALSE(Named("PrimaryTarget")->GetComponent<engine::Graphic>()->enabled);
}

TEST_F(KeyboardWalkThrough, EveryStepIsDoneWithKeysAloneWhileTheClockWaits) {
  ASSERT_NE(Tutorial::Instance(), nullptr);

  // Roll onto the ring with the arrow key that points at it on the screen.
  ASSERT_TRUE(HintPlayed());
  EXPECT_NE(KeysShown().find("Arrow keys"), std::string::npos) << KeysShown();
  const engine::Vector3 ring = Named("MOVEObject")->transform().position();
  const Key toRing = ArrowToward(ScreenOf(marble().transform().position()), ScreenOf(ring));
  Hold(toRing);
  ASSERT_TRUE(StepBecomes(Tutorial::Step::VIEW, 600)) << "the marble rolled onto the ring";
  Release(toRing);
  EXPECT_EQ(gs().currentControlType, ControlType::KEYBOARD);

  ASSERT_TRUE(HintPlayed());
  EXPECT_NE(KeysShown().find("Q or E:"), std::string::npos) << KeysShown();
  Hold(Key::Q);
  ASSERT_TRUE(StepBecomes(Tutorial::Step::PAUSE, 600)) << Heading();
  Release(Key::Q);

  ASSERT_TRUE(HintPlayed());
  EXPECT_NE(KeysShown().find("P or Esc:"), std::string::npos) << KeysShown();
  Tap(Key::P);
  EXPECT_EQ(gs().state, State::PAUSE);
  ASSERT_TRUE(StepBecomes(Tutorial::Step::CRAFTDOWN));

  struct Edit {
    Tutorial::Step step;
    const char* marker;
    const char* named;
    Key key;
    Tutorial::Step next;
  };
  for (const Edit& edit : {Edit{Tutorial::Step::CRAFTDOWN, "CRAFTDOWNObject", "D", Key::D, Tutorial::Step::CRAFTUP},
                           Edit{Tutorial::Step::CRAFTUP, "CRAFTUPObject", "U", Key::U, Tutorial::Step::CRAFTSMOOTH},
                           Edit{Tutorial::Step::CRAFTSMOOTH, "CRAFTSMOOTHObject", "L", Key::L, Tutorial::Step::RESUME}}) {
    SCOPED_TRACE(edit.marker);
    ASSERT_EQ(tutorial().step, edit.step);
    ASSERT_TRUE(HintPlayed());
    EXPECT_NE(KeysShown().find(std::string(edit.named) + ":"), std::string::npos) << KeysShown();
    const TileKey tile = TileOf(edit.marker);
    ASSERT_TRUE(SelectWithArrows(tile)) << editor().currentSelection.x << "," << editor().currentSelection.z;
    const float before = CentreOf(tile);
    Tap(edit.key);
    EXPECT_EQ(tutorial().step, edit.next);
    if (edit.key != Key::L) {
      EXPECT_FLOAT_EQ(CentreOf(tile), before + (edit.key == Key::U ? 0.5f : -0.5f));
    }
  }

  ASSERT_TRUE(HintPlayed());
  EXPECT_NE(KeysShown().find("P or Return:"), std::string::npos) << KeysShown();
  Tap(Key::Return);
  EXPECT_EQ(gs().state, State::RUNNING);
  ASSERT_TRUE(StepBecomes(Tutorial::Step::IDEA));

  ASSERT_TRUE(HintPlayed());
  EXPECT_NE(KeysShown().find("G:"), std::string::npos) << KeysShown();
  Tap(Key::G);
  EXPECT_EQ(tutorial().step, Tutorial::Step::NONE);
  EXPECT_EQ(gs().state, State::VIDEO);
  Tap(Key::G);
  EXPECT_EQ(gs().state, State::RUNNING);

  EXPECT_FALSE(clockMoved_) << "the level's clock ran during the walk-through";
  EXPECT_FALSE(Settings::Load().tutorial);
  EXPECT_FALSE(Shown("KeyHint"));
  // Over: now the clock runs.
  Frames(30);
  EXPECT_GT(gs().time, 0.4f);
}

}  // namespace
}  // namespace orbwander::test
