// How the marble and the camera answer the player at different frame rates, played in the real
// game scene headless: a short tap of a key, the marble coming to rest, a right-button drag,
// and the camera keys, with the game running and paused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "camera/CameraDriver.h"
#include "content/GameScene.h"
#include "core/CoreTestEnv.h"
#include "core/GameState.h"
#include "core/NameManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/platform/Screen.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "mapview/MapManager.h"

namespace orbwander::test {
namespace {

using engine::GameObject;
using engine::Vector3;

// level3 of tests/data/level_play: flat ground 25 x 25 at height 1 (x and z 0..24), start at
// (4, 12), a target far off at (22, 22). level4: the same with an enemy spawned at (8, 12).
constexpr int kFlatLevel = 3;
constexpr int kEnemyLevel = 4;
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 720;

// One level played in a world of its own at a fixed frame length.
class Session {
 public:
  Session(int level, const std::string& script, double frameSeconds) : frame_(frameSeconds) {
    world_.AddSubsystem(std::make_unique<engine::AudioSystem>(world_, engine::AudioOutput::Manual));
    world_.GetSubsystem<engine::InputSystem>().SetBackend(
        std::make_unique<engine::ScriptedInput>(engine::ParseScript(script)));
    GameState* state = GameState::Instance();
    state->settings.currentlevel = level;
    state->settings.Save();
    content::RegisterGameScene(world_);
    loaded_ = world_.scenes().LoadScene(content::kGameSceneName);
  }
  ~Session() { MapManager::AbandonPendingSaves(); }

  bool loaded() const { return loaded_; }
  // Runs frames until `seconds` of real time have passed since the start.
  void RunUntil(double seconds) {
    while (world_.clock().realtimeSinceStartup() + frame_ / 2 < seconds) world_.RunFrame(frame_);
  }
  double now() const { return world_.clock().realtimeSinceStartup(); }

  GameObject& Find(std::string_view name) const {
    GameObject* found = world_.Find(name);
    if (!found) throw std::logic_error("no " + std::string(name));
    return *found;
  }
  Vector3 Marble() const { return Find(NameManager::Player).transform().position(); }
  float MarbleSpeed() const { return Find(NameManager::Player).GetComponent<engine::Rigidbody>()->speed(); }
  CameraDriver& Driver() const { return *Find(NameManager::Camera).GetComponent<CameraDriver>(); }
  GameState& State() const { return *GameState::Existing(); }

 private:
  engine::World world_;
  double frame_;
  bool loaded_ = false;
};

class HandlingTest : public CoreTest {
 protected:
  HandlingTest() : previousAssets_(engine::Resources::Root()) {
    engine::Resources::SetRoot(std::filesystem::path(ORBWANDER_TEST_DATA) / "level_play");
    engine::Screen::SetSize(kScreenWidth, kScreenHeight);
  }
  ~HandlingTest() override {
    engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
    engine::Resources::SetRoot(previousAssets_);
  }

  std::filesystem::path previousAssets_;
};

struct Rate {
  const char* name;
  int framesPerSecond;
};
const Rate kRates[] = {{"30 fps", 30}, {"60 fps", 60}, {"300 fps", 300}};

// ---- the marble --------------------------------------------------------------------------------

struct Tap {
  float tiles = 0;        // how far the marble went, press to rest
  float stopSeconds = 0;  // from the key's release until it stays below 0.1 units/s
};

// Right for 0.3 s on flat ground once the level has settled, then hands off for 4 s.
Tap TapRight(int fps) {
  constexpr double kPress = 2.0;
  constexpr double kHold = 0.3;
  constexpr double kWatch = 4.0;
  const std::string script = "2s key down RightArrow\n2.3s key up RightArrow\n";
  Session play(kFlatLevel, script, 1.0 / fps);
  if (!play.loaded()) return {};
  play.RunUntil(kPress - 0.1);
  const Vector3 start = play.Marble();
  play.RunUntil(kPress + kHold);
  const double released = play.now();
  double stillSince = -1;
  while (play.now() < released + kWatch) {
    play.RunUntil(play.now() + 1.0 / fps);
    if (play.MarbleSpeed() >= 0.1f) {
      stillSince = -1;
    } else if (stillSince < 0) {
      stillSince = play.now();
    }
  }
  Tap tap;
  tap.tiles = glm::length(play.Marble() - start);
  tap.stopSeconds = stillSince < 0 ? 1e9f : static_cast<float>(stillSince - released);
  return tap;
}

TEST_F(HandlingTest, AShortTapMovesTheMarbleATileOrTwoAndItStopsSoonAtAnyFrameRate) {
  std::vector<Tap> taps;
  for (const Rate& rate : kRates) {
    taps.push_back(TapRight(rate.framesPerSecond));
    const Tap& tap = taps.back();
    std::printf("tap at %s: %.2f tiles, below 0.1 units/s %.2f s after the release\n", rate.name, tap.tiles,
                tap.stopSeconds);
    EXPECT_GE(tap.tiles, 1.0f) << rate.name;
    EXPECT_LE(tap.tiles, 2.0f) << rate.name;
    EXPECT_LE(tap.stopSeconds, 2.0f) << rate.name;
  }
  const Tap& reference = taps[1];  // 60 fps
  for (std::size_t i = 0; i < taps.size(); ++i) {
    EXPECT_NEAR(taps[i].tiles, reference.tiles, 0.2f * reference.tiles) << kRates[i].name;
    EXPECT_NEAR(taps[i].stopSeconds, reference.stopSeconds, 0.2f * reference.stopSeconds) << kRates[i].name;
  }
}

// The left button held with the pointer a fifth of the screen (256 px) out from where it went
// down, for a second, rolls the marble a few tiles, as far at any frame rate: the push lasts as
// long as the button, not only while the pointer moves.
TEST_F(HandlingTest, AHeldMouseDragRollsTheMarbleAFewTilesAtAnyFrameRate) {
  std::vector<float> rolled;
  for (const Rate& rate : kRates) {
    const int fps = rate.framesPerSecond;
    const auto at = [fps](double seconds) { return "f" + std::to_string(static_cast<int>(seconds * fps)) + " "; };
    const std::string script = at(2.0) + "mouse move 500 360\n" + at(2.0) + "mouse down 0\n" + at(2.0) +
                               "mouse drag 500 360 756 360 " + std::to_string(fps / 4) + "\n" + at(3.0) +
                               "mouse up 0\n";
    Session play(kFlatLevel, script, 1.0 / fps);
    ASSERT_TRUE(play.loaded());
    play.RunUntil(1.9);
    const Vector3 start = play.Marble();
    play.RunUntil(6.0);
    rolled.push_back(glm::length(play.Marble() - start));
    std::printf("held drag at %s: %.2f tiles\n", rate.name, rolled.back());
    EXPECT_GE(rolled.back(), 4.0f) << rate.name;
    EXPECT_LE(rolled.back(), 8.0f) << rate.name;
    EXPECT_LT(play.MarbleSpeed(), 0.1f) << rate.name << ": still rolling";
  }
  for (std::size_t i = 0; i < rolled.size(); ++i) EXPECT_NEAR(rolled[i], rolled[1], 0.2f * rolled[1]) << kRates[i].name;
}

// ---- the camera ----------------------------------------------------------------------------------

// A right-button drag of 1,200 px over half a second across a window 1,280 px wide turns
// 1200 / 1280 x 225 degrees; two fingers, the right one moving 600 px, turn 100 x 0.02 x (600 x 200 / 1280) x 0.3
// = 56.25 degrees. Either turns as far at any frame rate.
struct DragCase {
  const char* name;
  int framesPerSecond;
  bool fingers;
  float yaw;
};

class DragTurn : public HandlingTest, public testing::WithParamInterface<DragCase> {};

std::string DragScript(const DragCase& c) {
  const int fps = c.framesPerSecond;
  const int start = 2 * fps;  // two seconds in
  const int frames = fps / 2;
  auto at = [](int frame) { return "f" + std::to_string(frame) + " "; };
  if (!c.fingers) {
    return at(start - 1) + "mouse move 40 360\n" + at(start) + "mouse down 1\n" + at(start + 1) +
           "mouse drag 40 360 1240 360 " + std::to_string(frames) + "\n" + at(start + frames + 2) + "mouse up 1\n";
  }
  std::string script = at(start) + "touch 0 began 200 360\n" + at(start) + "touch 1 began 660 360\n";
  for (int i = 1; i <= frames; ++i) {
    script += at(start + i) + "touch 1 moved " + std::to_string(660 + 600 * i / frames) + " 360\n";
  }
  return script + at(start + frames + 2) + "touch 0 ended\n" + at(start + frames + 2) + "touch 1 ended\n";
}

TEST_P(DragTurn, TurnsTheCameraAsFarAtAnyFrameRate) {
  const DragCase& c = GetParam();
  Session play(kFlatLevel, DragScript(c), 1.0 / c.framesPerSecond);
  ASSERT_TRUE(play.loaded());
  play.RunUntil(1.9);
  const float before = play.Driver().yaw();
  play.RunUntil(4.0);
  const float turned = play.Driver().yaw() - before;
  std::printf("%s: %.2f degrees\n", c.name, turned);
  EXPECT_NEAR(turned, c.yaw, 0.5f);
  // The camera itself has eased round to the heading asked for.
  EXPECT_NEAR(play.Find(NameManager::Camera).transform().eulerAngles().y, std::fmod(before + turned + 360, 360), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Handling, DragTurn,
    testing::Values(DragCase{"mouseAt30fps", 30, false, 210.9375f}, DragCase{"mouseAt60fps", 60, false, 210.9375f},
                    DragCase{"mouseAt300fps", 300, false, 210.9375f}, DragCase{"fingersAt30fps", 30, true, 56.25f},
                    DragCase{"fingersAt60fps", 60, true, 56.25f}, DragCase{"fingersAt300fps", 300, true, 56.25f}),
    [](const testing::TestParamInfo<DragCase>& p) { return std::string(p.param.name); });

struct CameraKeyCase {
  const char* name;
  bool paused;           // the game is paused at 2 s
  const char* input;     // played from 3 s on, for a second at most
  float yaw;             // the heading's change
  float distanceFactor;  // the distance asked for, as a share of where it started
};

class CameraInput : public HandlingTest, public testing::WithParamInterface<CameraKeyCase> {};

TEST_P(CameraInput, TurnsAndZoomsTheCameraPlayingOrPaused) {
  const CameraKeyCase& c = GetParam();
  const std::string script = std::string(c.paused ? "2s key tap Escape\n" : "") + c.input;
  Session play(kFlatLevel, script, 1.0 / 60);
  ASSERT_TRUE(play.loaded());
  play.RunUntil(2.9);
  ASSERT_EQ(play.State().state, c.paused ? State::PAUSE : State::RUNNING);
  const float yaw = play.Driver().yaw();
  const float distance = play.Driver().desiredDistance();
  const Vector3 camera = play.Find(NameManager::Camera).transform().position();
  const float pitch = play.Driver().pitch();
  const auto* lens = play.Find(NameManager::Camera).GetComponent<engine::Camera>();
  ASSERT_NE(lens, nullptr);
  const Vector3 marbleShown = lens->WorldToScreenPoint(play.Marble());
  play.RunUntil(6.0);
  EXPECT_EQ(play.State().state, c.paused ? State::PAUSE : State::RUNNING);
  // Zooming neither tips the view nor moves the marble up or down the screen.
  EXPECT_FLOAT_EQ(play.Driver().pitch(), pitch);
  if (c.yaw == 0) {
    const Vector3 shown = lens->WorldToScreenPoint(play.Marble());
    EXPECT_NEAR(shown.x, marbleShown.x, 2.0f);
    EXPECT_NEAR(shown.y, marbleShown.y, 2.0f);
  }
  EXPECT_NEAR(play.Driver().yaw() - yaw, c.yaw, 1.0f);
  EXPECT_NEAR(play.Driver().desiredDistance() / distance, c.distanceFactor, 0.02f);
  // The camera has moved to the orbit asked for (with game time standing still, when paused).
  const Vector3 focus = play.Marble() + Vector3(0, play.Driver().focusHeight(), 0);
  const Vector3 now = play.Find(NameManager::Camera).transform().position();
  EXPECT_NEAR(glm::distance(now, focus), play.Driver().desiredDistance(), 0.05f);
  if (c.yaw != 0) {
    EXPECT_GT(glm::distance(now, camera), 1.0f) << "it swung round";
    EXPECT_NEAR(play.Find(NameManager::Camera).transform().eulerAngles().y, std::fmod(yaw + c.yaw + 360, 360), 0.5f);
  }
}

// E and Q turn 90 degrees a second; PageDown and PageUp take the distance e^1 out or in a second.
INSTANTIATE_TEST_SUITE_P(
    Handling, CameraInput,
    testing::Values(
        CameraKeyCase{"keyETurnsRightWhilePaused", true, "3s key down E\n4s key up E\n", 90, 1},
        CameraKeyCase{"keyQTurnsLeftWhilePaused", true, "3s key down Q\n4s key up Q\n", -90, 1},
        CameraKeyCase{"keyETurnsRightWhilePlaying", false, "3s key down E\n4s key up E\n", 90, 1},
        CameraKeyCase{"rightDragWhilePaused", true,
                      "2.95s mouse move 100 360\n3s mouse down 1\n3.1s mouse move 700 360\n"
                      "3.2s mouse up 1\n",
                      600 * 225.0f / 1280, 1},
        CameraKeyCase{"pageDownZoomsOutWhilePaused", true, "3s key down PageDown\n3.5s key up PageDown\n", 0, 1.6487f},
        CameraKeyCase{"pageUpZoomsInWhilePaused", true, "3s key down PageUp\n3.5s key up PageUp\n", 0, 0.6065f},
        CameraKeyCase{"pageUpZoomsInWhilePlaying", false, "3s key down PageUp\n3.5s key up PageUp\n", 0, 0.6065f},
        CameraKeyCase{"wheelZoomsInWhilePaused", true, "3s wheel 1\n", 0, 1 - 0.1f * 0.02f * 40}),
    [](const testing::TestParamInfo<CameraKeyCase>& p) { return std::string(p.param.name); });

// A view put somewhere else while paused (the walk-through showing a tile) is held there until
// the player turns the camera, or play goes on; then the camera eases back into its orbit.
TEST_F(HandlingTest, AHeldViewStaysUntilThePlayerTurnsOrPlayGoesOn) {
  for (const char* release : {"3.5s key down E\n3.6s key up E\n", "3.5s key tap P\n"}) {
    SCOPED_TRACE(release);
    Session play(kFlatLevel, std::string("2s key tap Escape\n") + release, 1.0 / 60);
    ASSERT_TRUE(play.loaded());
    play.RunUntil(2.5);
    ASSERT_EQ(play.State().state, State::PAUSE);
    engine::Transform& camera = play.Find(NameManager::Camera).transform();
    play.Driver().HoldView();
    camera.RotateAround(play.Marble(), Vector3(0, 1, 0), 120);
    const Vector3 held = camera.position();
    play.RunUntil(3.4);
    EXPECT_LT(glm::distance(camera.position(), held), 1e-4f) << "the held view eased away";
    EXPECT_TRUE(play.Driver().viewHeld());
    play.RunUntil(6.0);
    EXPECT_FALSE(play.Driver().viewHeld());
    const Vector3 focus = play.Marble() + Vector3(0, play.Driver().focusHeight(), 0);
    EXPECT_GT(glm::distance(camera.position(), held), 1.0f) << "it stayed in the held view";
    EXPECT_NEAR(glm::distance(camera.position(), focus), play.Driver().desiredDistance(), 0.05f);
  }
}

// ---- the enemy ----------------------------------------------------------------------------------

// An enemy near the marble, with or without a ten-second pause before it gets going: the pause
// stores up no push for the first step after it.
TEST_F(HandlingTest, AnEnemyStoresUpNoPushWhilePaused) {
  // Its speed across the ground a tenth of a second into play.
  auto enemySpeedAfter = [](bool pause) {
    Session play(kEnemyLevel, "", 1.0 / 60);
    if (!play.loaded()) return -1.0f;
    play.RunUntil(0.1);
    if (pause) {
      play.State().Pause();
      play.RunUntil(10.1);
      play.State().Resume();
    }
    play.RunUntil(play.now() + 0.1);
    const Vector3 v = play.Find("enemy").GetComponent<engine::Rigidbody>()->velocity();
    return std::hypot(v.x, v.z);
  };
  const float unpaused = enemySpeedAfter(false);
  const float paused = enemySpeedAfter(true);
  std::printf("enemy speed 0.1 s into play: %.3f units/s without a pause, %.3f after a 10 s pause\n", unpaused, paused);
  ASSERT_GE(unpaused, 0.0f);
  EXPECT_LT(paused, unpaused + 0.1f);
}

}  // namespace
}  // namespace orbwander::test
