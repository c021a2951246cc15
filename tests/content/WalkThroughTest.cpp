// A new player on level 1: the walk-through advances as the player does what each hint shows,
// through the game screen's own buttons, and ends switched off in the stored settings.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>
#include <string>

#include "camera/AutoTransparent.h"
#include "camera/CameraDriver.h"
#include "content/PanelsMakeWay.h"
#include "content/Primitives.h"
#include "content/ScreensEnv.h"
#include "content/TutorialMarkers.h"
#include "core/GameState.h"
#include "core/Settings.h"
#include "editor/Editor.h"
#include "engine/input/InputBackend.h"
#include "engine/input/InputSystem.h"
#include "engine/input/RawInput.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Texture.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Math.h"
#include "engine/ui/Fade.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/RectTransform.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Text.h"
#include "terrain/VornMap.h"
#include "terrain/VornTile.h"
#include "ui/Tutorial.h"
#include "ui/TutorialProgress.h"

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
  // Rolled off the start, the view turned with Q, paused: the walk-through asks to lower a tile.
  void UpToTheLoweringStep() {
    marble().transform().SetPosition(Named("MOVEObject")->transform().position() + engine::Vector3(11, 0.5f, 0));
    ASSERT_TRUE(StepBecomes(Tutorial::Step::VIEW));
    Hold(Key::Q);
    ASSERT_TRUE(StepBecomes(Tutorial::Step::PAUSE, 600));
    Release(Key::Q);
    Tap(Key::P);
    ASSERT_TRUE(StepBecomes(Tutorial::Step::CRAFTDOWN));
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
  EXPECT_NE(KeysShown().find("Q or E for a second:"), std::string::npos) << KeysShown();
  EXPECT_NE(KeysShown().find("a quarter turn"), std::string::npos) << "says how far: " << KeysShown();
  // Held as long as the words say, the key turns the view as far as they say.
  Hold(Key::Q);
  Frames(60);
  Release(Key::Q);
  ASSERT_TRUE(StepBecomes(Tutorial::Step::PAUSE, 60)) << Heading();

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
  for (const Edit& edit :
       {Edit{Tutorial::Step::CRAFTDOWN, "CRAFTDOWNObject", "D", Key::D, Tutorial::Step::CRAFTUP},
        Edit{Tutorial::Step::CRAFTUP, "CRAFTUPObject", "U", Key::U, Tutorial::Step::CRAFTSMOOTH},
        Edit{Tutorial::Step::CRAFTSMOOTH, "CRAFTSMOOTHObject", "L", Key::L, Tutorial::Step::RESUME}}) {
    SCOPED_TRACE(edit.marker);
    ASSERT_EQ(tutorial().step, edit.step);
    ASSERT_TRUE(HintPlayed());
    // The camera stays where the view step left it: a ring out of view is turned into view as
    // the words say.
    if (KeysShown().find("out of view") != std::string::npos) {
      EXPECT_NE(KeysShown().find("hold Q or E"), std::string::npos) << KeysShown();
      Hold(Key::E);
      ASSERT_TRUE(FramesUntil([&] { return KeysShown().find("out of view") == std::string::npos; }, 600));
      Release(Key::E);
      Frames(2);
    }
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

// A newcomer with a gamepad: the same player, whose "keys" are the pad's buttons and sticks
// (the arrows the d-pad, Q the right stick to the left, P Start, D Y, U X, L the right
// shoulder, G the left shoulder, Escape B); the keyboard is never touched.
class PadWalkThrough : public KeyboardWalkThrough {
 protected:
  void SetUp() override {
    KeyboardWalkThrough::SetUp();
    input_->poll = [this](engine::RawInput& raw) {
      using engine::PadButton;
      raw.keys.clear();
      engine::RawInput::Pad pad;
      const std::pair<Key, PadButton> buttons[] = {
          {Key::UpArrow, PadButton::DpUp},
          {Key::DownArrow, PadButton::DpDown},
          {Key::LeftArrow, PadButton::DpLeft},
          {Key::RightArrow, PadButton::DpRight},
          {Key::P, PadButton::Start},
          {Key::D, PadButton::Y},
          {Key::U, PadButton::X},
          {Key::L, PadButton::RightShoulder},
          {Key::G, PadButton::LeftShoulder},
          {Key::Escape, PadButton::B},
      };
      for (const auto& [key, button] : buttons) pad.buttons[static_cast<std::size_t>(button)] = held_.contains(key);
      pad.axes[static_cast<std::size_t>(engine::PadAxis::RightX)] = held_.contains(Key::Q) ? -1.0f : 0.0f;
      raw.pads = {{0, pad}};
    };
  }
};

TEST_F(PadWalkThrough, EveryStepIsDoneWithThePadAloneInItsWords) {
  ASSERT_TRUE(HintPlayed());
  const engine::Vector3 ring = Named("MOVEObject")->transform().position();
  const Key toRing = ArrowToward(ScreenOf(marble().transform().position()), ScreenOf(ring));
  Hold(toRing);
  ASSERT_TRUE(StepBecomes(Tutorial::Step::VIEW, 600)) << "the marble rolled onto the ring";
  Release(toRing);
  EXPECT_EQ(gs().currentControlType, ControlType::GAMEPAD);
  const auto* icon = Named("KeyHintIcon")->GetComponent<engine::Image>();
  ASSERT_TRUE(icon->sprite);
  ASSERT_NE(engine::Texture::Load("GUI/gamepad"), nullptr);
  EXPECT_EQ(icon->sprite->texture(), engine::Texture::Load("GUI/gamepad"));

  ASSERT_TRUE(HintPlayed());
  EXPECT_NE(KeysShown().find("Right stick:"), std::string::npos) << KeysShown();
  Hold(Key::Q);
  ASSERT_TRUE(StepBecomes(Tutorial::Step::PAUSE, 600)) << Heading();
  Release(Key::Q);

  ASSERT_TRUE(HintPlayed());
  EXPECT_NE(KeysShown().find("Start or B:"), std::string::npos) << KeysShown();
  Tap(Key::P);
  EXPECT_EQ(gs().state, State::PAUSE);
  ASSERT_TRUE(StepBecomes(Tutorial::Step::CRAFTDOWN));

  const struct {
    Tutorial::Step step;
    const char* marker;
    const char* named;
    Key key;
    Tutorial::Step next;
  } edits[] = {{Tutorial::Step::CRAFTDOWN, "CRAFTDOWNObject", "Y:", Key::D, Tutorial::Step::CRAFTUP},
               {Tutorial::Step::CRAFTUP, "CRAFTUPObject", "X:", Key::U, Tutorial::Step::CRAFTSMOOTH},
               {Tutorial::Step::CRAFTSMOOTH, "CRAFTSMOOTHObject", "right shoulder:", Key::L, Tutorial::Step::RESUME}};
  for (const auto& edit : edits) {
    SCOPED_TRACE(edit.marker);
    ASSERT_EQ(tutorial().step, edit.step);
    ASSERT_TRUE(HintPlayed());
    if (KeysShown().find("out of view") != std::string::npos) {
      EXPECT_NE(KeysShown().find("right stick"), std::string::npos) << KeysShown();
      Hold(Key::Q);
      ASSERT_TRUE(FramesUntil([&] { return KeysShown().find("out of view") == std::string::npos; }, 600));
      Release(Key::Q);
      Frames(2);
    }
    EXPECT_NE(KeysShown().find(std::string("D-pad:")), std::string::npos) << KeysShown();
    EXPECT_NE(KeysShown().find(edit.named), std::string::npos) << KeysShown();
    ASSERT_TRUE(SelectWithArrows(TileOf(edit.marker))) << "with the d-pad";
    Tap(edit.key);
    EXPECT_EQ(tutorial().step, edit.next);
  }

  ASSERT_TRUE(HintPlayed());
  EXPECT_NE(KeysShown().find("Start, or A on Resume:"), std::string::npos) << KeysShown();
  Tap(Key::P);
  EXPECT_EQ(gs().state, State::RUNNING);
  ASSERT_TRUE(StepBecomes(Tutorial::Step::IDEA));

  ASSERT_TRUE(HintPlayed());
  EXPECT_NE(KeysShown().find("Left shoulder:"), std::string::npos) << KeysShown();
  Tap(Key::G);
  EXPECT_EQ(tutorial().step, Tutorial::Step::NONE);
  EXPECT_EQ(gs().state, State::VIDEO);
  // B closes the guide, held as long as a thumb holds it, and does not pause the game after.
  Hold(Key::Escape);
  Frames(6);
  EXPECT_EQ(gs().state, State::VIDEO);
  Release(Key::Escape);
  Frames(2);
  EXPECT_EQ(gs().state, State::RUNNING);
  EXPECT_FALSE(Shown("VideoGuideUI"));

  EXPECT_FALSE(clockMoved_) << "the level's clock ran during the walk-through";
  EXPECT_FALSE(Settings::Load().tutorial);
}

TEST_F(KeyboardWalkThrough, TryingAgainOrComingBackGoesOnFromTheStepsDone) {
  // Rolled away, turned, paused, one tile lowered: the raise is next.
  ASSERT_NO_FATAL_FAILURE(UpToTheLoweringStep());
  Tap(Key::D);
  ASSERT_EQ(tutorial().step, Tutorial::Step::CRAFTUP);

  // Try again from the pause panel: a fresh scene, and the walk-through asks for the pause
  // first, then goes on with the raise.
  Press("PauseRestart");
  Press("ConfirmRestart");
  ASSERT_TRUE(UntilLevelRuns(1));
  ASSERT_NE(Tutorial::Instance(), nullptr);
  EXPECT_EQ(tutorial().step, Tutorial::Step::PAUSE);
  EXPECT_EQ(gs().time, 0.0f);
  Tap(Key::P);
  ASSERT_TRUE(StepBecomes(Tutorial::Step::CRAFTUP));
  Tap(Key::U);
  ASSERT_EQ(tutorial().step, Tutorial::Step::CRAFTSMOOTH);

  // Out to the title screen and back in: still where it was.
  Tap(Key::P);
  ASSERT_EQ(gs().state, State::RUNNING);
  Tap(Key::P);
  Press("PauseMainMenu");
  Press("ConfirmLeave");
  ASSERT_TRUE(FramesUntil([&] { return gs().state == State::START && Named("Play") != nullptr; }, 400));
  Press("Play");
  ASSERT_TRUE(UntilLevelRuns(1));
  EXPECT_EQ(tutorial().step, Tutorial::Step::PAUSE);
  Tap(Key::P);
  ASSERT_TRUE(StepBecomes(Tutorial::Step::CRAFTSMOOTH));
  EXPECT_EQ(gs().time, 0.0f) << "the clock waits in every visit";
  EXPECT_TRUE(Settings::Load().tutorial) << "only the end of the walk-through is stored";
}

// The editing steps as a keyboard player meets them: the selection starts at the marble, the
// ring's tile is in view, and the reticle stands on that tile wherever the player turns the
// camera, never left behind in the sky, and steps aside once the selection is on it.
TEST_F(KeyboardWalkThrough, TheTileToEditAndTheSelectionAreInViewAndTheReticleStaysOnTheRing) {
  ASSERT_NO_FATAL_FAILURE(UpToTheLoweringStep());
  Frames(2);

  const auto onScreen = [](engine::Vector3 p) {
    return p.z > 0 && p.x >= 0 && p.y >= 0 && p.x <= static_cast<float>(engine::Screen::width()) &&
           p.y <= static_cast<float>(engine::Screen::height());
  };
  const auto project = [](engine::Vector3 at) { return engine::Camera::main()->WorldToScreenPoint(at); };
  const engine::Vector3 ringTop = Named("CRAFTDOWNObject")->transform().position() + Tutorial::kMarkerOffset;
  EXPECT_TRUE(onScreen(project(ringTop))) << "the tile to edit is in view";
  const engine::Vector3 at = marble().transform().position();
  const TileKey under{static_cast<std::int64_t>(std::lround(at.x)), static_cast<std::int64_t>(std::lround(at.z))};
  EXPECT_EQ(editor().currentSelection, under) << "the selection starts at the marble, where the arrows move it from";
  const TileKey sel = editor().currentSelection;
  EXPECT_TRUE(onScreen(project(engine::Vector3(static_cast<float>(sel.x), CentreOf(sel), static_cast<float>(sel.z)))));

  engine::GameObject* reticle = Named("SecondaryTarget");
  const auto reticleShown = [&] {
    return reticle->GetComponent<engine::Graphic>()->enabled && reticle->activeInHierarchy();
  };
  ASSERT_TRUE(FramesUntil(reticleShown, 400)) << "the hint marks the tile to edit";
  // Turning the view while paused (the hint stops meanwhile), and the camera still easing when
  // the hint comes again: the reticle follows the tile or goes, frame by frame.
  int shownFrames = 0;
  for (int frame = 0; frame < 400; ++frame) {
    if (frame == 0) Hold(Key::E);
    if (frame == 40) Release(Key::E);
    Frames(1);
    if (!reticleShown()) continue;
    ++shownFrames;
    const engine::Vector3 ring = project(ringTop);
    ASSERT_TRUE(onScreen(ring)) << "a reticle for a tile off the screen, frame " << frame;
    const engine::Vector3 shown = reticle->transform().position();
    ASSERT_LT(glm::distance(engine::Vector2(shown), engine::Vector2(ring)), 2.0f) << "frame " << frame;
    // Round the ring, not over it: the ring fits inside the reticle's clear inner circle.
    const engine::Vector3 edge =
        project(ringTop + engine::Camera::main()->transform().right() * content::kRingOuterRadius);
    const float ringAcross = 2 * glm::distance(engine::Vector2(edge), engine::Vector2(ring));
    const float reticleAcross = engine::RectTransform::Of(*reticle).screenRect().width;
    ASSERT_LE(ringAcross, reticleAcross * content::TutorialMarkers::kReticleClearShare + 0.5f) << "frame " << frame;
  }
  EXPECT_GT(shownFrames, 0);

  // On the ring: the reticle makes way for the highlighted tile, and the words say it is there.
  EXPECT_EQ(KeysShown().find("is on the ring"), std::string::npos) << KeysShown();
  ASSERT_TRUE(SelectWithArrows(TileOf("CRAFTDOWNObject")));
  Frames(1);
  EXPECT_NE(KeysShown().find("The highlighted tile is on the ring:  D:"), std::string::npos) << KeysShown();
  const int played = tutorial().hintsPlayed;
  ASSERT_TRUE(FramesUntil(
      [&] {
        EXPECT_FALSE(reticleShown()) << "the reticle covers the selected tile";
        return tutorial().hintsPlayed > played;
      },
      600));
}

// The pause and resume steps follow the button at once, not at the walk-through's next tick.
TEST_F(KeyboardWalkThrough, ThePauseAndResumeStepsFollowTheButtonAtOnce) {
  marble().transform().SetPosition(Named("MOVEObject")->transform().position() + engine::Vector3(11, 0.5f, 0));
  ASSERT_TRUE(StepBecomes(Tutorial::Step::VIEW));
  Hold(Key::Q);
  ASSERT_TRUE(StepBecomes(Tutorial::Step::PAUSE, 600));
  Release(Key::Q);
  Frames(30);
  Tap(Key::P);
  EXPECT_TRUE(StepBecomes(Tutorial::Step::CRAFTDOWN, 2)) << Tutorial::StepName(tutorial().step);
  for (Key key : {Key::D, Key::U, Key::L}) Tap(key);
  ASSERT_EQ(tutorial().step, Tutorial::Step::RESUME);
  Frames(30);
  Tap(Key::P);
  EXPECT_TRUE(StepBecomes(Tutorial::Step::IDEA, 2)) << Tutorial::StepName(tutorial().step);
}

// Paused for the editing steps, the camera stays where the player left it: the walk-through
// never turns or moves it, however many hints come and go meanwhile.
TEST_F(KeyboardWalkThrough, ThePausedCameraStaysWhereThePlayerLeftIt) {
  marble().transform().SetPosition(Named("MOVEObject")->transform().position() + engine::Vector3(11, 0.5f, 0));
  ASSERT_TRUE(StepBecomes(Tutorial::Step::VIEW));
  Hold(Key::Q);
  ASSERT_TRUE(StepBecomes(Tutorial::Step::PAUSE, 600));
  Release(Key::Q);
  Frames(120);  // the camera settles behind the stopped marble
  const engine::Transform& view = engine::Camera::main()->transform();
  const engine::Vector3 where = view.position();
  const engine::Quaternion facing = view.rotation();
  Tap(Key::P);
  ASSERT_TRUE(StepBecomes(Tutorial::Step::CRAFTDOWN));
  for (int frame = 0; frame < 600; ++frame) {
    Frames(1);
    ASSERT_LT(glm::distance(view.position(), where), 0.05f) << "frame " << frame;
    ASSERT_GT(std::abs(glm::dot(view.rotation(), facing)), 0.9999f) << "frame " << frame;
  }
}

// With the ring to edit out of view (the camera stays where the player left it), the words say
// how to bring it back; once it is in view they say what to do with it.
TEST_F(KeyboardWalkThrough, ARingOutOfViewIsFoundByTurningTheView) {
  ASSERT_NO_FATAL_FAILURE(UpToTheLoweringStep());
  Frames(2);
  const engine::Vector3 ringTop = Named("CRAFTDOWNObject")->transform().position() + Tutorial::kMarkerOffset;
  const auto ringShown = [&] {
    const engine::Vector3 p = engine::Camera::main()->WorldToScreenPoint(ringTop);
    return p.z > 0 && p.x >= 0 && p.y >= 0 && p.x <= static_cast<float>(engine::Screen::width()) &&
           p.y <= static_cast<float>(engine::Screen::height());
  };
  // A whole turn round the marble: the words follow the ring in and out of view.
  int outFrames = 0;
  int inFrames = 0;
  Hold(Key::E);
  for (int frame = 0; frame < 480; ++frame) {
    Frames(1);
    const std::string words = KeysShown();
    if (ringShown()) {
      ++inFrames;
      ASSERT_EQ(words.find("out of view"), std::string::npos) << "frame " << frame << ": " << words;
      ASSERT_NE(words.find("onto the ring"), std::string::npos) << "frame " << frame << ": " << words;
    } else {
      ++outFrames;
      ASSERT_EQ(words, "The ring is out of view:  hold Q or E to turn the view and find it") << "frame " << frame;
    }
  }
  Release(Key::E);
  EXPECT_GT(outFrames, 0) << "the turn never took the ring out of view";
  EXPECT_GT(inFrames, 0);
}

// The camera stays where the player left it, so the ring to edit, or the selection on its way
// there, may lie behind the pause's or the editor's panel: that panel fades while it does, turn
// the view as the player may, and every panel is whole again once the game runs.
TEST_F(KeyboardWalkThrough, APanelOverTheRingOrTheSelectionFadesWhilePaused) {
  ASSERT_NO_FATAL_FAILURE(UpToTheLoweringStep());
  Frames(2);
  const engine::Vector3 ringTop = Named("CRAFTDOWNObject")->transform().position() + Tutorial::kMarkerOffset;
  const auto alphaOf = [&](const char* panel) {
    const auto* fade = Named(panel)->GetComponent<engine::Fade>();
    return fade ? fade->alpha : 1.0f;
  };
  const auto covers = [&](const char* panel, engine::Vector3 place) {
    const engine::Vector3 p = engine::Camera::main()->WorldToScreenPoint(place);
    return Shown(panel) && p.z > 0 &&
           engine::RectTransform::Of(*Named(panel)).screenRect().Contains(engine::Vector2(p.x, p.y));
  };
  const char* const panels[] = {"PauseUI", Editor::kPanelFallbackName, "StopUI"};
  int fadedFrames = 0;
  int wholeFrames = 0;
  bool mouseSeen = false;
  Hold(Key::E);
  for (int frame = 0; frame < 480; ++frame) {
    if (frame == 200) Release(Key::E);
    if (frame == 200) Hold(Key::RightArrow);  // the selection walks towards the editor's panel
    if (frame == 260) Release(Key::RightArrow);
    Frames(1);
    for (const char* panel : panels) {
      const std::optional<engine::Vector3> selection = editor().HighlightShownAt();
      const bool over = covers(panel, ringTop) || (selection && covers(panel, *selection));
      ASSERT_EQ(alphaOf(panel), over ? content::PanelsMakeWay::kFaded : 1.0f) << panel << ", frame " << frame;
      (over ? fadedFrames : wholeFrames) += 1;
      // A mouse player would click the faded buttons where the tile shows: nothing fades for them.
      if (over && !mouseSeen) {
        mouseSeen = true;
        const bool turning = frame < 200;
        Release(turning ? Key::E : Key::RightArrow);  // a held key would make the control the keys again
        gs().currentControlType = ControlType::MOUSE;
        Frames(2);
        for (const char* any : panels) ASSERT_EQ(alphaOf(any), 1.0f) << any << " with the mouse";
        gs().currentControlType = ControlType::KEYBOARD;
        Frames(1);
        if (turning || frame < 260) Hold(turning ? Key::E : Key::RightArrow);
        ASSERT_EQ(alphaOf(panel), content::PanelsMakeWay::kFaded) << panel << " with the keys again";
      }
    }
  }
  EXPECT_GT(fadedFrames, 0) << "nothing ever lay behind a panel";
  EXPECT_GT(wholeFrames, 0);
  EXPECT_TRUE(mouseSeen);
  Tap(Key::P);
  ASSERT_EQ(gs().state, State::RUNNING);
  for (const char* panel : panels) EXPECT_EQ(alphaOf(panel), 1.0f) << panel;
}

// The smooth step's ring lies beyond the raised block: whenever the block stands between the
// camera and the ring, turning the view round, the block is see-through.
TEST_F(KeyboardWalkThrough, ABlockInFrontOfTheRingToEditIsSeeThrough) {
  ASSERT_NO_FATAL_FAILURE(UpToTheLoweringStep());
  Tap(Key::D);
  Tap(Key::U);
  ASSERT_TRUE(StepBecomes(Tutorial::Step::CRAFTSMOOTH, 2));
  const engine::Vector3 ring = Named("CRAFTSMOOTHObject")->transform().position() + Tutorial::kMarkerOffset;
  // The marble a few tiles short of the ring, the block between them: the view turned round
  // it looks at the ring over the block on one side.
  marble().transform().SetPosition(ring + engine::Vector3(-5, 0.5f, 0));
  // The tiles standing well over the ring that an outer side of is in the way of the ring.
  const auto hiding = [&] {
    std::set<engine::GameObject*> tiles;
    engine::Camera* camera = engine::Camera::main();
    const engine::Vector3 aim = ring + engine::Vector3(0, 0.3f, 0);
    const engine::Ray ray = camera->ScreenPointToRay(camera->WorldToScreenPoint(aim));
    for (const auto& hit :
         engine::Physics::RaycastAll(ray.origin, ray.direction, glm::distance(ray.origin, ring) - 0.5f)) {
      engine::Transform* parent = hit.gameObject ? hit.gameObject->transform().parent() : nullptr;
      if (!parent || !CameraDriver::IsOuterSide(hit.gameObject->name())) continue;
      const std::string& name = parent->gameObject().name();
      const std::size_t comma = name.find(',');
      if (comma == std::string::npos) continue;
      const TileKey key{std::stoll(name.substr(0, comma)), std::stoll(name.substr(comma + 1))};
      if (CentreOf(key) > ring.y + CameraDriver::kHidingHeight) tiles.insert(&parent->gameObject());
    }
    return tiles;
  };
  int hiddenFrames = 0;
  Hold(Key::E);
  for (int frame = 0; frame < 480; ++frame) {
    Frames(1);
    for (engine::GameObject* tile : hiding()) {
      ++hiddenFrames;
      for (engine::MeshRenderer* side : tile->GetComponentsInChildren<engine::MeshRenderer>()) {
        ASSERT_NE(side->GetComponent<AutoTransparent>(), nullptr)
            << "frame " << frame << ": " << tile->name() << " " << side->gameObject().name() << " hides the ring";
      }
    }
  }
  Release(Key::E);
  EXPECT_GT(hiddenFrames, 0) << "the turn never put the block in front of the ring";
}

// A mouse player whose selection stands next to the marked tile, near it on the screen: the
// hint points at the tile to click, not at the button, which would edit the wrong one.
TEST_F(KeyboardWalkThrough, TheMouseHintPointsAtTheMarkedTileUntilThatTileIsSelected) {
  ASSERT_NO_FATAL_FAILURE(UpToTheLoweringStep());
  const TileKey marked = TileOf("CRAFTDOWNObject");
  struct Case {
    TileKey selected;
    bool atButton;
  };
  for (const Case& c :
       {Case{{marked.x + 1, marked.z}, false}, Case{{marked.x, marked.z - 1}, false}, Case{marked, true}}) {
    SCOPED_TRACE(std::to_string(c.selected.x) + "," + std::to_string(c.selected.z));
    editor().currentSelection = c.selected;
    gs().setCurrentControlType(ControlType::MOUSE);  // ends the hint playing now
    engine::GameObject* pointer = Named("MouseLeftButton");
    ASSERT_TRUE(FramesUntil([&] { return pointer->activeInHierarchy(); }, 400));
    const engine::Vector2 at(pointer->transform().position());
    const engine::Vector2 tile(tutorial().startPosition);
    const engine::Vector2 button(tutorial().UIScreenPosition(Named("LevelDOWN")));
    EXPECT_LT(glm::distance(at, c.atButton ? button : tile), 2.0f)
        << "the pointer at " << at.x << "," << at.y << "; tile " << tile.x << "," << tile.y;
    ASSERT_TRUE(HintPlayed());
  }
}

// What the keyboard player reads names no colour: the selection's colour changes with what
// may be done to the tile (green, yellow or red).
TEST(KeyHints, NameNoColour) {
  using Step = Tutorial::Step;
  for (Step step : {Step::MOVE, Step::VIEW, Step::PAUSE, Step::CRAFTDOWN, Step::CRAFTUP, Step::CRAFTSMOOTH,
                    Step::RESUME, Step::IDEA}) {
    const std::string text(content::TutorialMarkers::KeysOf(step));
    EXPECT_FALSE(text.empty()) << Tutorial::StepName(step);
    const std::string onTheRing(content::TutorialMarkers::KeysOnTheRing(step));
    for (const char* colour : {"green", "yellow", "red", "white", "blue"}) {
      EXPECT_EQ(text.find(colour), std::string::npos) << Tutorial::StepName(step) << ": " << text;
      EXPECT_EQ(onTheRing.find(colour), std::string::npos) << Tutorial::StepName(step) << ": " << onTheRing;
    }
    // On the ring the editing steps name their key alone; the others say what they said.
    const bool editing = step == Step::CRAFTDOWN || step == Step::CRAFTUP || step == Step::CRAFTSMOOTH;
    if (editing) {
      EXPECT_EQ(onTheRing.find("Arrow keys"), std::string::npos) << onTheRing;
    } else {
      EXPECT_EQ(onTheRing, text);
    }
  }
}

// Steps past the pause are kept as they are, the editing ones lead through the pause.
TEST(WalkThroughStart, AKeptStepStartsTheWalkThroughOrLeadsThroughThePause) {
  using Step = Tutorial::Step;
  struct Case {
    Step reached;
    Step starts;
    Step afterPause;
  };
  for (const Case& c :
       {Case{Step::MOVE, Step::MOVE, Step::CRAFTDOWN}, Case{Step::VIEW, Step::VIEW, Step::CRAFTDOWN},
        Case{Step::PAUSE, Step::PAUSE, Step::CRAFTDOWN}, Case{Step::CRAFTDOWN, Step::PAUSE, Step::CRAFTDOWN},
        Case{Step::CRAFTUP, Step::PAUSE, Step::CRAFTUP}, Case{Step::CRAFTSMOOTH, Step::PAUSE, Step::CRAFTSMOOTH},
        Case{Step::RESUME, Step::RESUME, Step::CRAFTDOWN}, Case{Step::IDEA, Step::IDEA, Step::CRAFTDOWN}}) {
    Step after = Step::NONE;
    EXPECT_EQ(TutorialProgress::StartingStep(c.reached, after), c.starts) << Tutorial::StepName(c.reached);
    EXPECT_EQ(after, c.afterPause) << Tutorial::StepName(c.reached);
  }
}

// Every hint of every step, for the mouse, the touch screen and the keyboard, on a wide and
// on a tall screen: everything the overlay shows stays inside the screen, and what it points
// at is the thing the step names.
struct ScreenCase {
  int width;
  int height;
};

class HintsOnScreen : public WalkThroughTest, public testing::WithParamInterface<ScreenCase> {
 protected:
  // The overlay's shown pictures, by name, with where they cover the screen.
  std::vector<std::pair<std::string, engine::Rect>> ShownPictures() const {
    std::vector<std::pair<std::string, engine::Rect>> shown;
    std::vector<engine::GameObject*> open{Named("TutorialUI")};
    while (!open.empty()) {
      engine::GameObject* at = open.back();
      open.pop_back();
      for (engine::Transform* child : at->transform().children()) open.push_back(&child->gameObject());
      const auto* picture = at->GetComponent<engine::Graphic>();
      if (picture && picture->enabled && at->activeInHierarchy()) {
        shown.emplace_back(at->name(), engine::RectTransform::Of(*at).screenRect());
      }
    }
    return shown;
  }
  engine::Vector2 CentreOf(const std::string& name) const {
    const engine::Rect r = engine::RectTransform::Of(*Named(name)).screenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
};

TEST_P(HintsOnScreen, EveryHintStaysOnTheScreenAndPointsAtItsThing) {
  const ScreenCase& screen = GetParam();
  // The window: its picture and the camera's view of the same size.
  engine::Screen::SetSize(screen.width, screen.height);
  ASSERT_EQ(world.FindSubsystem<engine::RenderSystem>(), nullptr);
  world.AddSubsystem(std::make_unique<engine::RenderSystem>(
      world, std::make_unique<engine::NullBackend>(screen.width, screen.height)));
  ASSERT_EQ(engine::Camera::main()->pixelWidth(), screen.width);
  const auto w = static_cast<float>(screen.width);
  const auto h = static_cast<float>(screen.height);
  // The marble where the walk-through has it after the first step.
  marble().transform().SetPosition(Named("MOVEObject")->transform().position() + engine::Vector3(11, 0.5f, 0));
  Frames(2);

  using Step = Tutorial::Step;
  for (ControlType control : {ControlType::MOUSE, ControlType::TOUCH, ControlType::KEYBOARD}) {
    for (Step step : {Step::MOVE, Step::VIEW, Step::PAUSE, Step::CRAFTDOWN, Step::CRAFTUP, Step::CRAFTSMOOTH,
                      Step::RESUME, Step::IDEA}) {
      const std::string what =
          std::string(Tutorial::StepName(step)) + " control " + std::to_string(static_cast<int>(control));
      SCOPED_TRACE(what);
      const bool editing = step == Step::CRAFTDOWN || step == Step::CRAFTUP || step == Step::CRAFTSMOOTH;
      const bool paused = editing || step == Step::RESUME;
      if (paused != (gs().state == State::PAUSE)) Press("IStatus");
      ASSERT_EQ(gs().state, paused ? State::PAUSE : State::RUNNING);
      tutorial().StopTutorial();
      tutorial().step = step;
      tutorial().hintsPlayed = 0;
      gs().currentControlType = control;

      bool pointed = false;
      bool pictured = false;
      const bool played = FramesUntil(
          [&] {
            for (const auto& [name, r] : ShownPictures()) {
              pictured = pictured || name != "KeyHint";
              EXPECT_TRUE(r.xMin() >= -0.5f && r.yMin() >= -0.5f && r.xMax() <= w + 0.5f && r.yMax() <= h + 0.5f)
                  << name << " covers " << r.x << "," << r.y << " " << r.width << "x" << r.height;
              if (step == Step::PAUSE || step == Step::RESUME || step == Step::IDEA) {
                const engine::Vector2 button = CentreOf(step == Step::IDEA ? "IVidGuide" : "IStatus");
                EXPECT_FALSE(name == "PrimaryTarget" || name == "SecondaryTarget") << name << " points at no button";
                if (name.rfind("Mouse", 0) == 0 || name.rfind("Touch", 0) == 0) pointed = pointed || r.Contains(button);
              }
              if (editing && name == "SecondaryTarget") {
                const engine::Vector3 ring =
                    Named(std::string(Tutorial::StepName(step)) + "Object")->transform().position();
                const engine::Vector3 p = engine::Camera::main()->WorldToScreenPoint(ring + Tutorial::kMarkerOffset);
                EXPECT_GT(p.z, 0);
                pointed = pointed || r.Contains(engine::Vector2(p.x, p.y));
              }
            }
            return tutorial().hintsPlayed >= 1;
          },
          900);
      ASSERT_TRUE(played);
      if (control == ControlType::KEYBOARD) {
        EXPECT_TRUE(Shown("KeyHint"));
      } else {
        EXPECT_TRUE(pictured);
      }
      const bool pointsAtButton = step == Step::PAUSE || step == Step::RESUME || step == Step::IDEA;
      if ((pointsAtButton && control != ControlType::KEYBOARD) || editing) {
        EXPECT_TRUE(pointed);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(WalkThrough, HintsOnScreen, testing::Values(ScreenCase{1280, 720}, ScreenCase{500, 700}),
                         [](const testing::TestParamInfo<ScreenCase>& param) {
                           return std::to_string(param.param.width) + "x" + std::to_string(param.param.height);
                         });

// A ring on the ground shows for the steps done at a place, each at its own step only; the
// view, pause and guide steps (a key or a button) show none, though level 1 places markers for them.
TEST_F(WalkThroughTest, OnlyTheStepsDoneAtAPlaceShowTheirRing) {
  using Step = Tutorial::Step;
  const struct {
    Step step;
    const char* marker;
    bool shown;
  } steps[] = {{Step::MOVE, "MOVEObject", true},       {Step::VIEW, "VIEWObject", false},
               {Step::PAUSE, "PAUSEObject", false},    {Step::CRAFTDOWN, "CRAFTDOWNObject", true},
               {Step::CRAFTUP, "CRAFTUPObject", true}, {Step::CRAFTSMOOTH, "CRAFTSMOOTHObject", true},
               {Step::IDEA, "IDEAObject", false}};
  for (const auto& at : steps) {
    SCOPED_TRACE(Tutorial::StepName(at.step));
    ASSERT_NE(Named(at.marker), nullptr) << "level 1 places " << at.marker;
    tutorial().step = at.step;
    Frames(1);
    EXPECT_EQ(MarkerShown(at.marker), at.shown);
    for (const auto& other : steps) {
      if (other.step == at.step) continue;
      EXPECT_FALSE(MarkerShown(other.marker)) << other.marker;
    }
  }
}

// Paused in the middle of the move or the view step, the hint's reticle does not stand over the
// pause's panels; going on brings it back with the hint.
TEST_F(WalkThroughTest, AStepDoneWhileRunningShowsNoReticleWhilePaused) {
  marble().transform().SetPosition(Named("MOVEObject")->transform().position() + engine::Vector3(11, 0.5f, 0));
  ASSERT_TRUE(StepBecomes(Tutorial::Step::VIEW));
  gs().currentControlType = ControlType::MOUSE;
  engine::GameObject* reticle = Named("PrimaryTarget");
  const auto shown = [&] { return reticle->GetComponent<engine::Graphic>()->enabled && reticle->activeInHierarchy(); };
  ASSERT_TRUE(FramesUntil(shown, 600)) << "the view step's drag hint marks where to drag";
  Press("IStatus");
  ASSERT_EQ(gs().state, State::PAUSE);
  for (int frame = 0; frame < 300; ++frame) {
    Frames(1);
    ASSERT_FALSE(shown()) << "frame " << frame << " of the pause";
  }
  Press("IStatus");
  ASSERT_EQ(gs().state, State::RUNNING);
  EXPECT_TRUE(FramesUntil(shown, 600)) << "the hint comes back once the game goes on";
}

// The view step is done however the player turns the camera: the keys, the right mouse
// button or two fingers, either way round, checked as the camera turns, not only every few
// seconds. A quarter turn is always enough, wherever the camera started.
struct TurnCase {
  const char* name;
  void (*turn)(engine::RawInput& raw, int frame, float way);
  float way;  // +1 turns the heading up, -1 down
  ControlType control;
};

void TurnByKey(engine::RawInput& raw, int, float way) {
  raw.keys = {way > 0 ? engine::KeyCode::E : engine::KeyCode::Q};
}

void TurnByRightDrag(engine::RawInput& raw, int, float way) {
  raw.mouseButtons[1] = true;
  raw.mouseDelta = {8 * way, 0};
  raw.mousePosition += raw.mouseDelta;
  if (raw.mousePosition.x < 100) raw.mousePosition.x = 1100;
  if (raw.mousePosition.x > 1180) raw.mousePosition.x = 200;
}

void TurnByTwoFingers(engine::RawInput& raw, int frame, float way) {
  // The left finger holds, the right one swipes on the right half, again and again.
  const float x = (way < 0 ? 1200.0f : 700.0f) + 8.0f * way * static_cast<float>(frame % 60);
  const auto phase = frame % 60 == 0 ? engine::TouchPhase::Began : engine::TouchPhase::Moved;
  raw.touches = {
      engine::Touch{0, {300, 360}, {0, 0}, frame == 0 ? engine::TouchPhase::Began : engine::TouchPhase::Stationary},
      engine::Touch{1, {x, 360}, {frame % 60 == 0 ? 0 : 8 * way, 0}, phase}};
}

class ViewTurns : public WalkThroughTest, public testing::WithParamInterface<TurnCase> {};

TEST_P(ViewTurns, AQuarterTurnEitherWayDoesTheViewStep) {
  const TurnCase& c = GetParam();
  marble().transform().SetPosition(Named("MOVEObject")->transform().position() + engine::Vector3(11, 0.5f, 0));
  ASSERT_TRUE(StepBecomes(Tutorial::Step::VIEW));
  // Wherever the camera looks when the step begins.
  for (float start : {0.0f, 100.0f, 200.0f, 320.0f}) {
    SCOPED_TRACE(start);
    auto* driver = engine::Camera::main()->gameObject().GetComponent<CameraDriver>();
    ASSERT_NE(driver, nullptr);
    // The camera set to look that way, then the step begun afresh there.
    input_->poll = [&](engine::RawInput& raw) {
      raw.mouseButtons[1] = true;
      raw.mouseDelta = {(start - driver->yaw()) / CameraDriver::MouseDegreesPerPixel(), 0};
    };
    Frames(1);
    input_->poll = [](engine::RawInput& raw) { raw.mouseButtons[1] = false; };
    Frames(90);
    tutorial().step = Tutorial::Step::VIEW;
    tutorial().viewFrom.reset();
    Frames(1);
    ASSERT_EQ(tutorial().step, Tutorial::Step::VIEW) << Heading();
    const float from = Heading();
    int frame = 0;
    float mostTurned = 0;
    input_->poll = [&](engine::RawInput& raw) { c.turn(raw, frame++, c.way); };
    const bool done = FramesUntil(
        [&] {
          mostTurned = std::max(mostTurned, std::abs(Tutorial::TurnBetween(from, Heading())));
          return tutorial().step == Tutorial::Step::PAUSE;
        },
        900);
    input_->poll = [](engine::RawInput& raw) { raw = engine::RawInput{}; };
    Frames(1);
    ASSERT_TRUE(done) << "heading " << from << " to " << Heading();
    EXPECT_EQ(gs().currentControlType, c.control);
    EXPECT_LE(mostTurned, 90.0f) << "from " << from << " the step waited past a quarter turn";
    // Turned the way asked for, not round the other way.
    EXPECT_GT(Tutorial::TurnBetween(from, Heading()) * c.way, 0) << from << " to " << Heading();
  }
}

INSTANTIATE_TEST_SUITE_P(WalkThrough, ViewTurns,
                         testing::Values(TurnCase{"keyQ", TurnByKey, -1, ControlType::KEYBOARD},
                                         TurnCase{"keyE", TurnByKey, 1, ControlType::KEYBOARD},
                                         TurnCase{"rightDragLeft", TurnByRightDrag, -1, ControlType::MOUSE},
                                         TurnCase{"rightDragRight", TurnByRightDrag, 1, ControlType::MOUSE},
                                         TurnCase{"twoFingersLeft", TurnByTwoFingers, -1, ControlType::TOUCH},
                                         TurnCase{"twoFingersRight", TurnByTwoFingers, 1, ControlType::TOUCH}),
                         [](const testing::TestParamInfo<TurnCase>& param) { return std::string(param.param.name); });

// A glance round is not the step: a small turn away from the window leaves it to be done.
TEST_F(WalkThroughTest, ASmallTurnDoesNotDoTheViewStep) {
  marble().transform().SetPosition(Named("MOVEObject")->transform().position() + engine::Vector3(11, 0.5f, 0));
  ASSERT_TRUE(StepBecomes(Tutorial::Step::VIEW));
  const float from = Heading();
  // Away from the window 230..300: the heading's way that reaches it last.
  const bool up = Tutorial::TurnBetween(from, 265.0f) < 0;
  input_->poll = [&](engine::RawInput& raw) { raw.keys = {up ? engine::KeyCode::E : engine::KeyCode::Q}; };
  Frames(20);  // a third of a second: some 30 degrees
  input_->poll = [](engine::RawInput& raw) { raw.keys.clear(); };
  Frames(120);
  EXPECT_GT(std::abs(Tutorial::TurnBetween(from, Heading())), 20.0f);
  EXPECT_EQ(tutorial().step, Tutorial::Step::VIEW) << from << " to " << Heading();
}

}  // namespace
}  // namespace orbwander::test
