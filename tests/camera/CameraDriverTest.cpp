/*
 * Checks how the camera driver follows its target: zooming by the wheel, turning by drag or
 * fingers, drawing in before obstacles, circling in demo mode and holding still without a target.
 * The tests place a camera, attach a driver with MakeDriver, feed it input from a script keyed to
 * frames or seconds, and step the scene frame by frame, 0.02 s at a time. The wheel read in one
 * frame moves the camera only in the next step, so the number of frames run before a check
 * matters. The last test covers the overhead follower, which works without a CameraDriver.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "camera/CameraDriver.h"
#include "camera/CameraScene.h"
#include "camera/OrthoSmoothFollow.h"
#include "core/GameState.h"
#include "engine/physics/MeshCollider.h"

namespace orbwander::test {
namespace {

constexpr float kTol = 1e-3f;

// Each axis is compared by itself, so a failure shows which one is off.
void ExpectVec(const Vector3& actual, const Vector3& expected, float tol = kTol) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

using CameraDriverTest = SceneTest;

// A scene object to follow, with nothing to collide with.
GameObject* Post(const Vector3& at = Vector3(0)) {
  GameObject* post = GameObject::Create("post");
  post->transform().SetPosition(at);
  return post;
}

TEST_F(CameraDriverTest, KeepsTheMarbleOnScreenThroughARoll) {
  MakeFloor(-12, 12, -12, 12, 0);
  // The camera starts at the driver's resting place for this target, so no easing in from
  // elsewhere mixes with the roll.
  engine::Camera* camera = MakeCamera(RestingPosition(Vector3(0, 0.5f, 0), 20, 0, 5), Vector3(20, 0, 0));
  PlayerController* marble = MakeMarble(Vector3(0, 0.5f, 0), camera);
  marble->speed = 200;  // a gentler marble, so the whole roll stays on this floor
  marble->GetComponent<engine::Rigidbody>()->SetDrag(0.3f);
  CameraDriver* driver = MakeDriver(camera, &marble->gameObject());
  // Forwards, then curving right while the right button swings the camera round, then back.
  Script(
      "f1 key down UpArrow\n"
      "1s key down RightArrow\n"
      "1.2s key up UpArrow\n"
      "1.4s mouse move 900 500\n"
      "1.5s mouse down 1\n"
      "1.5s mouse drag 900 500 1500 420 40\n"
      "2.5s mouse up 1\n"
      "2.5s key up RightArrow\n"
      "2.6s key down DownArrow\n"
      "3.4s key up DownArrow\n");
  float farthest = 0;
  // 250 frames are 5 s; the script's last event comes at 3.4 s, so the marble is also watched
  // after the keys are let go.
  for (int frame = 0; frame < 250; ++frame) {
    Frame();
    const Vector3 at = marble->transform().position();
    const Vector3 screen = camera->WorldToScreenPoint(at);
    // Depth is checked before x and y, because a point behind the camera can still project to
    // coordinates within the screen.
    ASSERT_GT(screen.z, camera->nearClipPlane) << "in front of the camera at frame " << frame;
    ASSERT_GE(screen.x, 0) << "frame " << frame;
    ASSERT_LE(screen.x, kScreenWidth) << "frame " << frame;
    ASSERT_GE(screen.y, 0) << "frame " << frame;
    ASSERT_LE(screen.y, kScreenHeight) << "frame " << frame;
    ASSERT_GT(at.y, 0.4f) << "on the floor at frame " << frame;
    // Height is left out: only the way covered over the floor counts. Without this measure a
    // marble that never moved would pass the checks above.
    farthest = std::max(farthest, glm::length(Vector3(at.x, 0, at.z)));
  }
  EXPECT_GT(farthest, 5.0f) << "the marble went somewhere";
  // The drag runs from x = 900 to 1500, so 600 of the 1920 pixels: at 225 degrees per screen width
  // that is about 70.3 degrees.
  EXPECT_NEAR(driver->yaw(), 600 * CameraDriver::kDragTurnPerWidth / kScreenWidth, 1)
      << "and the camera was swung round";
  // The arrow key pressed at 2.6 s comes after the mouse button was let go at 2.5 s, so the
  // keyboard is the last control used.
  EXPECT_EQ(GameState::Instance()->currentControlType, ControlType::KEYBOARD);
}

// ---- zoom ---------------------------------------------------------------------------------------

struct ZoomCase {
  const char* name;
  float distance;
  // Positive notches zoom in, negative ones zoom out.
  float notches;
  float expected;  // the asked-for distance after the one step of the scroll's frame
};

class Zoom : public SceneTest, public testing::WithParamInterface<ZoomCase> {};

TEST_P(Zoom, InProportionToTheDistanceWithinItsLimits) {
  const ZoomCase& c = GetParam();
  engine::Camera* camera = MakeCamera(RestingPosition(Vector3(0), 20, 0, c.distance), Vector3(20, 0, 0));
  // The distance is set in the callback because MakeDriver runs it inside the creation batch,
  // before the driver starts up with its values.
  CameraDriver* driver = MakeDriver(camera, Post(), [&](CameraDriver& d) { d.distance = c.distance; });
  Script("f2 wheel " + std::to_string(c.notches));
  Frames(2);
  // One notch is 0.1 of the wheel axis; a step of 0.02 s at zoom rate 40 takes 8 % of the distance.
  EXPECT_NEAR(driver->desiredDistance(), c.expected, 1e-4f);
  Frame();  // the frame reads the wheel; the next step moves the camera
  // The orthographic size takes the asked-for distance at once, without the easing of the camera's
  // own distance: one notch out from 5 gives 5.4 here, where an eased value would be at 5.04.
  EXPECT_NEAR(camera->orthographicSize, c.expected, 1e-4f);
  Frames(3);  // the wheel has stopped: so has the zoom
  EXPECT_NEAR(driver->desiredDistance(), c.expected, 1e-4f);
}

// One notch in gives 5 x 0.92 = 4.6, and from 10 it gives 9.2, so the step grows with the
// distance. Fifty notches in would give 5 x (1 - 4) = -15, which is held at 0.6; fifty out would
// give 25, which is held at 20.
INSTANTIATE_TEST_SUITE_P(Camera, Zoom,
                         testing::Values(ZoomCase{"inANotch", 5, 1, 4.6f}, ZoomCase{"inANotchFromFarther", 10, 1, 9.2f},
                                         ZoomCase{"outANotch", 5, -1, 5.4f},
                                         ZoomCase{"inNoCloserThanTheLimit", 5, 50, 0.6f},
                                         ZoomCase{"outNoFartherThanTheLimit", 5, -50, 20}),
                         [](const testing::TestParamInfo<ZoomCase>& p) { return std::string(p.param.name); });

TEST_F(CameraDriverTest, ScrollingOnStaysWithinTheLimits) {
  engine::Camera* camera = MakeCamera(RestingPosition(Vector3(0), 20, 0, 5), Vector3(20, 0, 0));
  CameraDriver* driver = MakeDriver(camera, Post());
  std::string script;
  // Three notches a frame scale the distance by 0.76 on the way in and 1.24 on the way out. From 5
  // the lower limit is reached after 8 such frames, and from 0.6 the upper one after 17, so most
  // of the frames push against a limit.
  for (int f = 2; f <= 60; ++f) script += "f" + std::to_string(f) + " wheel 3\n";
  for (int f = 61; f <= 160; ++f) script += "f" + std::to_string(f) + " wheel -3\n";
  Script(script);
  for (int f = 1; f <= 160; ++f) {
    Frame();
    ASSERT_GE(driver->desiredDistance(), 0.6f) << "frame " << f;
    ASSERT_LE(driver->desiredDistance(), 20.0f) << "frame " << f;
    // Frame 60 is the last one that scrolls in; from frame 61 on the distance grows again.
    if (f == 60) {
      EXPECT_FLOAT_EQ(driver->desiredDistance(), 0.6f);
    }
  }
  EXPECT_FLOAT_EQ(driver->desiredDistance(), 20.0f);
  // The asked-for distance is at its limit already, but the camera closes only a tenth of the
  // remaining gap per step, so it needs time to arrive.
  Frames(200);
  EXPECT_NEAR(glm::distance(camera->transform().position(), Vector3(0, driver->focusHeight(), 0)), 20.0f, 0.01f)
      << "the camera eased out to the distance asked for";
}

TEST_F(CameraDriverTest, TwoFingersSlowTheWheelForGood) {
  engine::Camera* camera = MakeCamera(RestingPosition(Vector3(0), 20, 0, 5), Vector3(20, 0, 0));
  CameraDriver* driver = MakeDriver(camera, Post());
  // Both fingers are lifted in frame 3, before the wheel turns in frame 5, so the slower rate must
  // outlast the touch.
  Script("f2 touch 0 began 100 100\nf2 touch 1 began 1500 100\nf3 touch 0 ended\nf3 touch 1 ended\nf5 wheel 1");
  Frames(5);
  EXPECT_EQ(driver->zoomRate, 1);
  // At rate 1 in place of 40, a notch takes 0.2 % of the distance: 5 becomes 4.99, not 4.6.
  EXPECT_NEAR(driver->desiredDistance(), 5 * (1 - 0.1f * 0.02f), 1e-5f);
}

// ---- turning --------------------------------------------------------------------------------------

struct TurnCase {
  const char* name;
  const char* script;
  float yaw;    // change of yaw after the script's frames
  float pitch;  // pitch afterwards (it starts at 20)
  // The control type expected afterwards. Two fingers on the screen give TOUCH even when neither
  // turns the view.
  ControlType type;
};

constexpr float kDrag = 225.0f / 1920;

class Turn : public SceneTest, public testing::WithParamInterface<TurnCase> {};

// A finger is judged by where it is after its move: one that ends at x = 904 or exactly 960 does
// not turn. When both are on the right, only the first counts, so its 96 pixels give 6 degrees and
// the second's 192 add nothing.
TEST_P(Turn, ByRightButtonOrASecondFinger) {
  const TurnCase& c = GetParam();
  // Yaw and pitch start away from zero, so a driver that ignored the camera's own angles when it
  // starts would fail the two checks before the script.
  engine::Camera* camera = MakeCamera(RestingPosition(Vector3(0), 20, 30, 5), Vector3(20, 30, 0));
  CameraDriver* driver = MakeDriver(camera, Post());
  ASSERT_NEAR(driver->yaw(), 30, 1e-3f);
  ASSERT_NEAR(driver->pitch(), 20, 1e-3f);
  Script(c.script);
  Frames(3);
  // Yaw is neither clamped nor wrapped: a drag of 5000 pixels must read as about 586 degrees, not
  // 226.
  EXPECT_NEAR(driver->yaw() - 30, c.yaw, 1e-3f);
  // Moving down the screen lowers the pitch. From 20, a drag of 2000 pixels down would reach about
  // -214, and one of 2500 up about 313; they end at -80 and 80.
  EXPECT_NEAR(driver->pitch(), c.pitch, 1e-3f);
  EXPECT_EQ(GameState::Instance()->currentControlType, c.type);
}

// The right button turns 225 degrees per width of the screen, 1920 px: kDrag per pixel, up and
// down as across. Two fingers: yaw += 100 x 0.02 x (dx x 200 / 1920) x 0.3, pitch
// += 100 x 0.02 x (dy x 200 / 1080) x -0.1; the turning finger is on the right of x = 960.
INSTANTIATE_TEST_SUITE_P(
    Camera, Turn,
    testing::Values(
        TurnCase{"rightButtonDrag", "f1 mouse move 500 500\nf2 mouse down 1\nf3 mouse move 550 470", 50 * kDrag,
                 20 + 30 * kDrag, ControlType::MOUSE},
        TurnCase{"leftButtonDoesNotTurn", "f1 mouse move 500 500\nf2 mouse down 0\nf3 mouse move 550 470", 0, 20,
                 ControlType::NONE},
        TurnCase{"pitchStopsAtTheLowerLimit", "f1 mouse move 500 500\nf2 mouse down 1\nf3 mouse move 500 2500", 0, -80,
                 ControlType::MOUSE},
        TurnCase{"pitchStopsAtTheUpperLimit", "f1 mouse move 500 2500\nf2 mouse down 1\nf3 mouse move 500 0", 0, 80,
                 ControlType::MOUSE},
        TurnCase{"yawHasNoLimit", "f1 mouse move 0 500\nf2 mouse down 1\nf3 mouse move 5000 500", 5000 * kDrag, 20,
                 ControlType::MOUSE},
        TurnCase{"oneFingerNeverTurns",
                 "f1 touch 0 began 1000 500\nf2 touch 0 moved 1200 600\nf3 touch 0 moved 1400 700", 0, 20,
                 ControlType::NONE},
        TurnCase{"secondFingerOnTheRightTurns",
                 "f1 touch 0 began 100 500\nf1 touch 1 began 1000 500\nf3 touch 1 moved 1096 554", 6, 18,
                 ControlType::TOUCH},
        TurnCase{"firstFingerOnTheRightTurnsBeforeTheSecond",
                 "f1 touch 0 began 1000 500\nf1 touch 1 began 1200 500\nf3 touch 0 moved 1096 554\n"
                 "f3 touch 1 moved 1392 500",
                 6, 18, ControlType::TOUCH},
        TurnCase{
            "aFingerThatMovedToTheLeftHalfDoesNotTurn",
            "f1 touch 0 began 1000 500\nf1 touch 1 began 100 500\nf3 touch 0 moved 904 500\nf3 touch 1 moved 300 900",
            0, 20, ControlType::TOUCH},
        TurnCase{"aFingerOnTheRightTurnsOnlyWhileMoving",
                 "f1 touch 0 began 100 500\nf1 touch 1 began 1000 500\nf3 touch 0 moved 196 500", 0, 20,
                 ControlType::TOUCH},
        TurnCase{"theMiddleIsNotTheRight",
                 "f1 touch 0 began 100 500\nf1 touch 1 began 800 500\nf3 touch 1 moved 960 500", 0, 20,
                 ControlType::TOUCH},
        TurnCase{
            "threeFingersDoNothing",
            "f1 touch 0 began 100 500\nf1 touch 1 began 1000 500\nf1 touch 2 began 1500 500\nf3 touch 1 moved 1096 554",
            0, 20, ControlType::NONE}),
    [](const testing::TestParamInfo<TurnCase>& p) { return std::string(p.param.name); });

// One full turn is added below -360 or taken off above 360, and the limits apply after that. The
// case of -800 has wide limits so that the clamp does not hide the single wrap, and 340 is within
// one turn, so it is cut to 80 and not read as -20.
TEST_F(CameraDriverTest, ClampAngleWrapsOnceThenClamps) {
  EXPECT_FLOAT_EQ(CameraDriver::ClampAngle(-370, -80, 80), -10);
  EXPECT_FLOAT_EQ(CameraDriver::ClampAngle(370, -80, 80), 10);
  EXPECT_FLOAT_EQ(CameraDriver::ClampAngle(-800, -1000, 1000), -440) << "only once";
  EXPECT_FLOAT_EQ(CameraDriver::ClampAngle(340, -80, 80), 80) << "not into (-180, 180]";
  EXPECT_FLOAT_EQ(CameraDriver::ClampAngle(45, -80, 80), 45);
}

// The camera starts off its orbit: the focus is (2, 1.7, 1), so at yaw and pitch 0 and distance 6
// it must come to rest at (2, 1.7, -5).
TEST_F(CameraDriverTest, EasesIntoTheOrbitItIsTurnedTo) {
  engine::Camera* camera = MakeCamera(Vector3(3, 9, 4), Vector3(0, 0, 0));
  CameraDriver* driver = MakeDriver(camera, Post(Vector3(2, 0, 1)), [](CameraDriver& d) { d.distance = 6; });
  Frames(300);
  // Started looking along +z with no pitch: the orbit keeps that view and backs off from the focus.
  EXPECT_NEAR(driver->pitch(), 0, 1e-4f);
  ExpectVec(camera->transform().position(), RestingPosition(Vector3(2, 0, 1), 0, 0, 6));
  ExpectVec(camera->transform().forward(), Vector3(0, 0, 1));
}

// ---- obstacles -------------------------------------------------------------------------------------

TEST_F(CameraDriverTest, JumpsInFrontOfAnObstacleAndBacksOutSmoothly) {
  engine::Camera* camera = MakeCamera(RestingPosition(Vector3(0), 0, 0, 5), Vector3(0));
  CameraDriver* driver = MakeDriver(camera, Post());
  Frames(2);
  // The full distance is confirmed first, so that the drop to 2 can only come from the wall.
  ASSERT_NEAR(driver->currentDistance(), 5, 1e-4f);

  // A wall across the line from the focus (0, 1.7, 0) back to the camera, 2 units behind.
  GameObject* wall = MakeSide("wall", nullptr, {-3, -1, -2}, {-3, 4, -2}, {3, 4, -2}, {3, -1, -2});
  Frame();
  // Eased like the way out, the distance would still be 4.7 after this step; a camera behind a
  // wall must not wait.
  EXPECT_NEAR(driver->currentDistance(), 2, 1e-3f) << "at once";
  Frames(100);
  EXPECT_NEAR(camera->transform().position().z, -2, 0.01f) << "the camera sits in front of the wall";

  // The wall must be gone before the next step looks for obstacles, so it is destroyed
  // immediately.
  engine::DestroyImmediate(wall);
  Frame();
  // Eases by dt x zoomDampening = 0.1 of the way per step.
  EXPECT_NEAR(driver->currentDistance(), 2 + 0.1f * 3, 1e-3f);
  Frames(200);
  EXPECT_NEAR(driver->currentDistance(), 5, 1e-3f);
}

TEST_F(CameraDriverTest, AnObstacleFartherThanTheCameraIsApproachedSmoothly) {
  engine::Camera* camera = MakeCamera(RestingPosition(Vector3(0), 0, 0, 2), Vector3(0));
  CameraDriver* driver = MakeDriver(camera, Post(), [](CameraDriver& d) { d.distance = 2; });
  // The wall stands at 3 behind the focus and the camera at 2, so nothing is in the way until the
  // wheel asks for more.
  MakeSide("wall", nullptr, {-3, -1, -3}, {-3, 4, -3}, {3, 4, -3}, {3, -1, -3});
  Script("f2 wheel -10");  // asks for 2 + 1 x 0.02 x 40 x 2 = 3.6, past the wall at 3
  Frame();
  ASSERT_NEAR(driver->currentDistance(), 2, 1e-4f);
  Frame();
  EXPECT_NEAR(driver->desiredDistance(), 3.6f, 1e-4f);
  Frame();  // the frame reads the wheel; the next step moves the camera
  EXPECT_NEAR(driver->correctedDistance(), 3, 1e-3f);
  // An obstacle shortens the goal from 3.6 to 3, but 3 is still farther than the present 2, so
  // there is no jump: the step goes to 2.1. Easing towards 3.6 would give 2.16.
  EXPECT_NEAR(driver->currentDistance(), 2 + 0.1f * (3 - 2), 1e-3f);
}

// ---- demo mode and no target ------------------------------------------------------------------------

TEST_F(CameraDriverTest, DemoModeCirclesTheTarget) {
  engine::Camera* camera = MakeCamera(Vector3(1, 3, -5), Vector3(0));
  camera->transform().LookAt(Vector3(1, 0, 0));
  CameraDriver* driver = MakeDriver(camera, Post(Vector3(1, 0, 0)), [](CameraDriver& d) {
    d.demoMode = true;
    d.speedshipping = 90;
  });
  // The drag and the wheel are there to be ignored; the distance and the control type checked at
  // the end would show it if they were read.
  Script("f1 mouse down 1\nf1 mouse drag 0 0 800 800 20\nf5 wheel 9");
  Frames(50);  // a second at 90 degrees a second, turning clockwise seen from above
  // 50 frames of 0.02 s at 90 degrees a second make a quarter turn: 5 behind the target along z
  // becomes 5 beside it along x, and the height of 3 is kept.
  ExpectVec(camera->transform().position(), Vector3(6, 3, 0));
  const Vector3 towards = glm::normalize(Vector3(1, 0, 0) - camera->transform().position());
  ExpectVec(camera->transform().forward(), towards);
  EXPECT_NEAR(driver->desiredDistance(), 5, 1e-5f) << "input is not read in demo mode";
  EXPECT_EQ(GameState::Instance()->currentControlType, ControlType::NONE);
}

TEST_F(CameraDriverTest, WithoutATargetItHoldsStill) {
  const Vector3 start(4, 5, 6);
  engine::Camera* camera = MakeCamera(start, Vector3(10, 20, 0));
  const engine::Quaternion turned = camera->transform().rotation();
  CameraDriver* driver = MakeDriver(camera, nullptr);
  Script("f1 mouse down 1\nf1 mouse drag 0 0 800 800 20\nf2 wheel 3");
  Frames(30);
  ExpectVec(camera->transform().position(), start);
  // The dot product of two unit quaternions is 1 when they are the same rotation.
  EXPECT_NEAR(glm::dot(camera->transform().rotation(), turned), 1, 1e-6f);
  EXPECT_NEAR(driver->desiredDistance(), 5, 1e-6f);

  GameObject* post = Post();
  driver->target = post;
  // With demo mode on, the camera would circle at once if the driver still took the destroyed
  // object for its target.
  driver->demoMode = true;
  engine::DestroyImmediate(post);  // a target that went is no target
  Frames(5);
  ExpectVec(camera->transform().position(), start);
}

TEST_F(CameraDriverTest, NamesItsObjectAndFreezesItsBodyTurning) {
  engine::Camera* camera = MakeCamera(Vector3(0, 2, -5), Vector3(0));
  // The body is added before the driver, because its turning is expected to be frozen as soon as
  // the driver is created, before any frame runs.
  auto* body = camera->gameObject().AddComponent<engine::Rigidbody>();
  MakeDriver(camera, nullptr);
  EXPECT_TRUE(body->freezeRotation());
  Frame();
  EXPECT_EQ(camera->gameObject().name(), "MainCamera");
  EXPECT_TRUE(GameState::Instance()->gameObject().dontDestroyOnLoad());
}

// ---- the overhead follower ------------------------------------------------------------------------

TEST_F(CameraDriverTest, OverheadFollowerGlidesAtItsOwnHeight) {
  GameObject* overhead = GameObject::Create("overhead");
  overhead->transform().SetPosition(Vector3(0, 10, 0));
  auto* follow = overhead->AddComponent<OrthoSmoothFollow>();
  GameObject* post = Post(Vector3(4, -3, -2));
  follow->target = post;
  // Larger than any distance here, so the first comparison passes.
  float previous = 1e9f;
  for (int f = 0; f < 90; ++f) {
    Frame();
    const Vector3 at = overhead->transform().position();
    ASSERT_FLOAT_EQ(at.y, 10) << "frame " << f;
    // Measured over the ground only, since the follower stays at height 10 while its target is at
    // -3.
    const float left = glm::distance(Vector3(at.x, 0, at.z), Vector3(4, 0, -2));
    ASSERT_LE(left, previous) << "closes in without overshooting, frame " << f;
    previous = left;
  }
  EXPECT_LT(previous, 0.01f) << "there within well under two seconds";
  // Damped, not instant: a fresh jump of the target is not caught in one frame.
  post->transform().SetPosition(Vector3(-4, 0, 2));
  Frame();
  // The jump is about 8.9 units long, from (4, -2) to (-4, 2) over the ground, so more than 4 of
  // them must be left after one frame.
  EXPECT_GT(glm::distance(overhead->transform().position(), Vector3(-4, 10, 2)), 4.0f);
}

}  // namespace
}  // namespace orbwander::test
