/*
 * Drives a marble through short scripted scenes and checks how its controller turns input into a
 * push, spends that push in the physics step and drives the rolling sound. The shared state is
 * movpcam: each frame adds its input there, weighted by the scheme, and the next physics step
 * turns the sum into force and clears it. Steps that are due run before the frame gathers, so a
 * test that sets movpcam or the velocity by hand and runs one frame sees that value used. Most
 * scenes switch gravity off and build no floor, which leaves the push as the only source of speed;
 * only the keyboard roll adds tiles and gravity.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/GameState.h"
#include "level_marble/MarbleScene.h"
#include "level/PlayerController.h"

namespace orbwander::test {
namespace {

// Absolute slack for pushes and velocities, whose non-zero expected values here start at 0.1. The
// sound checks use 1e-6 instead, because their volumes go down to 0.005.
constexpr float kTol = 1e-4f;

// Compares axis by axis with non-fatal checks, so one run reports every component that is off and
// the test goes on.
void ExpectVec(const Vector3& actual, const Vector3& expected, float tol = kTol) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

// ---- what each control scheme gathers in one frame --------------------------------------------

struct PushCase {
  // Becomes the suffix of the test's name, so it must be unique in the suite and hold only
  // letters, digits and underscores.
  const char* name;
  // The push follows the camera's axes flattened to the ground without being stretched back to
  // full length. A yaw of 90 turns forwards into +x and right into -z; a pitch of 60 leaves
  // forwards with cos 60 = 0.5 of its strength.
  Vector3 cameraEuler;  // pitch, yaw, roll
  // Needed for the accelerometer to count. With it off, the same reading that gives a push in
  // "tilt" is expected to give nothing and to leave the type at NONE.
  bool tilt;
  // One event a line, led by the frame it happens in, counted from f1. Values last until changed:
  // a pointer moved in f2 still pushes in frame 6. Tilt scripts start at f2 because the first
  // frame supplies the reference attitude, so 0.3, 0, -1.2 against 0, 0, -1 gives x 0.3 and z 0.2.
  const char* script;
  int frames;  // the push is the one gathered in the last frame
  // Expected movpcam, worked out from the screen size. A mouse 54 px out gives 54 / 108 = 0.5,
  // while 300 right and 400 up is past the full distance and is cut to length one, 0.6 and 0.8. A
  // finger is not cut: 108 px across and 54 up give 108 / 19.2 = 5.625 and 54 / 10.8 = 5. A finger
  // jump of 384 px is already too far, and it leaves the reference where it was, so a later move
  // to 292 counts from 100: 192 / 19.2 = 10.
  Vector3 push;
  // Does not follow from the push. A released mouse still reads MOUSE with a push of zero, and the
  // axes 1 and -1 read NONE although they push (1, 0, -1).
  ControlType type;
};

// Each case gets a fresh world from the fixture, so no drag, touch or tilt reference carries over
// from the case before.
class Push : public SceneTest, public testing::WithParamInterface<PushCase> {};

// Runs the script up to the frame of interest and compares only that frame's push. Pushes of
// earlier frames are gone by then, since each frame's step has spent the one before.
TEST_P(Push, GatheredInTheFrame) {
  const PushCase& c = GetParam();
  GameState* gs = GameState::Instance();
  if (c.tilt) gs->setTilt(true);  // saved, so the start-up before the first frame keeps it
  engine::Camera* camera = MakeCamera(Vector3(0, 2, -5), c.cameraEuler);
  PlayerController* marble = MakeMarble(Vector3(0, 0.5f, 0), camera, false);
  Script(c.script);
  // One physics step per frame: what the controller holds after a frame is that frame's push.
  Frames(c.frames);
  // The height is compared too: every case expects y to be 0, also with the camera pitched down.
  ExpectVec(marble->movpcam, c.push);
  EXPECT_EQ(gs->currentControlType, c.type);
}

// Screen 1920 x 1080: the mouse pushes fully 108 px (a tenth of the height) from where its
// button went down; for a finger 19.2 px across or 10.8 px up is one unit of input, and it may
// move less than 384 px (a fifth of the width) in a frame.
INSTANTIATE_TEST_SUITE_P(
    Marble, Push,
    testing::Values(
        PushCase{"keysRight", {0, 0, 0}, false, "f1 axis Horizontal 1", 1, {1, 0, 0}, ControlType::KEYBOARD},
        PushCase{"keysForwardsWithTheCameraTurnedEast",
                 {0, 90, 0},
                 false,
                 "f1 axis Vertical 1",
                 1,
                 {1, 0, 0},
                 ControlType::KEYBOARD},
        PushCase{"keysRightWithTheCameraTurnedEast",
                 {0, 90, 0},
                 false,
                 "f1 axis Horizontal 0.5",
                 1,
                 {0, 0, -0.5f},
                 ControlType::KEYBOARD},
        PushCase{"forwardsShrinksAsTheCameraLooksDown",
                 {60, 0, 0},
                 false,
                 "f1 axis Vertical 1",
                 1,
                 {0, 0, 0.5f},
                 ControlType::KEYBOARD},
        PushCase{"oppositeAxesPushDiagonallyButAreNoKeyboard",
                 {0, 0, 0},
                 false,
                 "f1 axis Horizontal 1\nf1 axis Vertical -1",
                 1,
                 {1, 0, -1},
                 ControlType::NONE},
        PushCase{"mouseDragRight",
                 {0, 0, 0},
                 false,
                 "f1 mouse move 100 100\nf1 mouse down 0\nf2 mouse move 154 100",
                 2,
                 {0.5f, 0, 0},
                 ControlType::MOUSE},
        PushCase{"mouseDragUp",
                 {0, 0, 0},
                 false,
                 "f1 mouse move 100 100\nf1 mouse down 0\nf2 mouse move 100 154",
                 2,
                 {0, 0, 0.5f},
                 ControlType::MOUSE},
        PushCase{"aStillPointerKeepsPushingWhileTheButtonIsHeld",
                 {0, 0, 0},
                 false,
                 "f1 mouse move 100 100\nf1 mouse down 0\nf2 mouse move 154 100",
                 6,
                 {0.5f, 0, 0},
                 ControlType::MOUSE},
        PushCase{"aPointerBackAtTheStartStopsPushing",
                 {0, 0, 0},
                 false,
                 "f1 mouse move 100 100\nf1 mouse down 0\nf2 mouse move 154 100\nf3 mouse move 100 100",
                 3,
                 {0, 0, 0},
                 ControlType::MOUSE},
        PushCase{"farOutTheMousePushesAsHardAsAKey",
                 {0, 0, 0},
                 false,
                 "f1 mouse move 100 100\nf1 mouse down 0\nf2 mouse move 400 500",
                 2,
                 {0.6f, 0, 0.8f},
                 ControlType::MOUSE},
        PushCase{"theMousePushesTheCamerasWay",
                 {0, 90, 0},
                 false,
                 "f1 mouse move 100 100\nf1 mouse down 0\nf2 mouse move 100 154",
                 2,
                 {0.5f, 0, 0},
                 ControlType::MOUSE},
        PushCase{"letGoTheMousePushesNoMore",
                 {0, 0, 0},
                 false,
                 "f1 mouse move 100 100\nf1 mouse down 0\nf2 mouse move 154 100\nf3 mouse up 0",
                 4,
                 {0, 0, 0},
                 ControlType::MOUSE},
        PushCase{"firstFrameOfADragGivesNothing",
                 {0, 0, 0},
                 false,
                 "f1 mouse move 100 100\nf2 mouse down 0\nf2 mouse move 300 300",
                 2,
                 {0, 0, 0},
                 ControlType::MOUSE},
        PushCase{"aDragReplacesTheKeys",
                 {0, 0, 0},
                 false,
                 "f1 axis Horizontal 1\nf1 mouse move 100 100\nf1 mouse down 0\nf2 mouse move 100 154",
                 2,
                 {0, 0, 0.5f},
                 ControlType::MOUSE},
        PushCase{"aNewDragStartsWhereItIsPressed",
                 {0, 0, 0},
                 false,
                 "f1 mouse move 500 100\nf1 mouse down 0\nf2 mouse up 0\nf3 mouse move 100 100\nf3 mouse down 0",
                 3,
                 {0, 0, 0},
                 ControlType::MOUSE},
        PushCase{"aNewDragMeasuresFromItsFirstPoint",
                 {0, 0, 0},
                 false,
                 "f1 mouse move 500 100\nf1 mouse down 0\nf2 mouse up 0\nf3 mouse move 100 100\nf3 mouse down 0\n"
                 "f4 mouse move 46 100",
                 4,
                 {-0.5f, 0, 0},
                 ControlType::MOUSE},
        PushCase{"rightButtonIsMouseControlWithoutAPush",
                 {0, 0, 0},
                 false,
                 "f1 mouse down 1\nf2 mouse move 300 300",
                 2,
                 {0, 0, 0},
                 ControlType::MOUSE},
        PushCase{"fingerMove",
                 {0, 0, 0},
                 false,
                 "f1 touch 0 began 500 500\nf2 touch 0 moved 608 554",
                 2,
                 {5.625f, 0, 5},
                 ControlType::TOUCH},
        PushCase{"fingerMovesFromItsLastPosition",
                 {0, 0, 0},
                 false,
                 "f1 touch 0 began 500 500\nf2 touch 0 moved 600 500\nf3 touch 0 moved 619.2 500",
                 3,
                 {1, 0, 0},
                 ControlType::TOUCH},
        PushCase{
            "fingerDownGivesNothing", {0, 0, 0}, false, "f1 touch 0 began 500 500", 1, {0, 0, 0}, ControlType::TOUCH},
        PushCase{"aFingerReplacesTheKeys",
                 {0, 0, 0},
                 false,
                 "f1 axis Horizontal 1\nf1 touch 0 began 500 500",
                 1,
                 {0, 0, 0},
                 ControlType::TOUCH},
        PushCase{"aFingerJumpIsIgnored",
                 {0, 0, 0},
                 false,
                 "f1 touch 0 began 100 100\nf2 touch 0 moved 484 100",
                 2,
                 {0, 0, 0},
                 ControlType::TOUCH},
        PushCase{"afterAJumpTheNextMoveIsFromTheOldReference",
                 {0, 0, 0},
                 false,
                 "f1 touch 0 began 100 100\nf2 touch 0 moved 600 100\nf3 touch 0 moved 292 100",
                 3,
                 {10, 0, 0},
                 ControlType::TOUCH},
        PushCase{"aNewTouchMeasuresFromWhereItBegan",
                 {0, 0, 0},
                 false,
                 "f1 touch 0 began 100 100\nf2 touch 0 ended\nf3 touch 0 began 200 100\nf4 touch 0 moved 219.2 100",
                 4,
                 {1, 0, 0},
                 ControlType::TOUCH},
        PushCase{"twoFingersPushNothing",
                 {0, 0, 0},
                 false,
                 "f1 axis Horizontal 1\nf1 touch 0 began 100 100\nf1 touch 1 began 900 100\nf2 touch 0 moved 150 100",
                 2,
                 {0, 0, 0},
                 ControlType::NONE},
        PushCase{"tilt", {0, 0, 0}, true, "f2 accel 0.3 0 -1.2", 2, {0.3f, 0, 0.2f}, ControlType::ACCEL},
        PushCase{"tiltIsNormalisedWhenLongerThanOne",
                 {0, 0, 0},
                 true,
                 "f2 accel 0.6 0.8 -1.6",
                 2,
                 {0.6f / std::sqrt(1.36f), 0, 0.6f / std::sqrt(1.36f)},
                 ControlType::ACCEL},
        PushCase{"tiltUpTheScreenFollowsTheCameraUp",
                 {90, 0, 0},
                 true,
                 "f2 accel 0 0.5 -1",
                 2,
                 {0, 0, 0.5f},
                 ControlType::ACCEL},
        PushCase{"tiltAddsToTheKeys",
                 {0, 0, 0},
                 true,
                 "f2 axis Horizontal 1\nf2 accel 0 0 -1.5",
                 2,
                 {1, 0, 0.5f},
                 ControlType::ACCEL},
        PushCase{"tiltSwitchedOff", {0, 0, 0}, false, "f2 accel 0.3 0 -1.2", 2, {0, 0, 0}, ControlType::NONE},
        PushCase{"aDeviceThatDoesNotMoveIsNoTilt", {0, 0, 0}, true, "", 3, {0, 0, 0}, ControlType::NONE},
        PushCase{"aFingerMakesThePresentAttitudeTheReference",
                 {0, 0, 0},
                 true,
                 "f2 accel 0.3 0 -1\nf2 touch 0 began 500 500\nf3 touch 0 ended",
                 4,
                 {0, 0, 0},
                 ControlType::TOUCH}),
    [](const testing::TestParamInfo<PushCase>& p) { return std::string(p.param.name); });

using PlayerControllerTest = SceneTest;

// The reading of 0.4 stays in force after frame 2, so only a new reference can bring the push back
// to zero. The last frame first spends the 0.4 in its step and then gathers the difference between
// the reading and itself.
TEST_F(PlayerControllerTest, ResetTiltTakesThePresentAttitude) {
  GameState::Instance()->setTilt(true);
  PlayerController* marble = MakeMarble(Vector3(0, 0.5f, 0), MakeCamera(Vector3(0, 2, -5), Vector3(0)), false);
  Script("f2 accel 0.4 0 -1");
  Frames(2);
  ExpectVec(marble->movpcam, Vector3(0.4f, 0, 0));
  marble->resetTilt();
  Frame();
  ExpectVec(marble->movpcam, Vector3(0));
}

// No frame runs here, so the new name must already be set when the component has been added. The
// addresses are compared, which shows that the object found is the marble itself and not another
// one of that name.
TEST_F(PlayerControllerTest, NamesItsObjectPlayerWhenCreated) {
  PlayerController* marble = MakeMarble(Vector3(0, 0.5f, 0), nullptr, false);
  EXPECT_EQ(GameObject::Find("Player"), &marble->gameObject());
}

// ---- the physics step ----------------------------------------------------------------------------

struct SpeedCase {
  const char* name;
  float speed;   // of the marble before the step, along x
  float pushed;  // velocity gained along z from a push of (0, 0, 1)
};

// The cases sit on both sides of the limit: 9.99 still gets the full 0.2, exactly 10 gets nothing.
class PushBySpeed : public SceneTest, public testing::WithParamInterface<SpeedCase> {};

// The marble moves along x and is pushed along z, so the gain can be read from z alone whatever
// the speed was before.
TEST_P(PushBySpeed, OnlyBelowTenUnitsPerSecond) {
  const SpeedCase& c = GetParam();
  PlayerController* marble = MakeMarble(Vector3(0, 0.5f, 0), MakeCamera(Vector3(0, 2, -5), Vector3(0)), false);
  auto* body = marble->GetComponent<engine::Rigidbody>();
  body->SetVelocity(Vector3(c.speed, 0, 0));
  // Set by hand to test the step without any input scheme. The frame's step uses it before the
  // controller gathers again, and as no input is scripted nothing takes its place.
  marble->movpcam = Vector3(0, 0, 1);
  Frame();
  EXPECT_NEAR(body->velocity().z, c.pushed, kTol);
  // Zero in both outcomes, whether the push was spent or dropped for being at the limit.
  ExpectVec(marble->movpcam, Vector3(0));
  // A push dropped at speed is not kept for a later step.
  body->SetVelocity(Vector3(0));
  // At rest the marble is below the limit again, so a push that had been held back would show up
  // as speed in this step.
  Frame();
  ExpectVec(body->velocity(), Vector3(0));
}

// The force is push x speed x step, and the step turns force into velocity x step / mass:
// 1 x 500 x 0.02 x 0.02 = 0.2.
INSTANTIATE_TEST_SUITE_P(Marble, PushBySpeed,
                         testing::Values(SpeedCase{"atRest", 0, 0.2f}, SpeedCase{"justBelowTen", 9.99f, 0.2f},
                                         SpeedCase{"atTen", 10, 0}, SpeedCase{"aboveTen", 15, 0}),
                         [](const testing::TestParamInfo<SpeedCase>& p) { return std::string(p.param.name); });

// The force stays the same and the gain in speed shrinks with the mass: 2 x 500 x 0.02 x 0.02 / 4
// = 0.1. A push of 2 also shows that the step does not cut pushes to length one; that would give
// 0.05.
TEST_F(PlayerControllerTest, TheForceScalesWithMass) {
  PlayerController* marble = MakeMarble(Vector3(0, 0.5f, 0), MakeCamera(Vector3(0, 2, -5), Vector3(0)), false);
  auto* body = marble->GetComponent<engine::Rigidbody>();
  body->SetMass(4);
  marble->movpcam = Vector3(2, 0, 0);
  Frame();
  EXPECT_NEAR(body->velocity().x, 2 * kMarbleSpeed * kStep * kStep / 4, kTol);
}

// Uses frames shorter and longer than the 0.02 s step to pull gathering and spending apart. A key
// at 1 adds frame length / 0.02 to the push, so the sum over time does not depend on how the time
// is cut into frames.
TEST_F(PlayerControllerTest, FramesGatherAndPhysicsStepsSpend) {
  PlayerController* marble = MakeMarble(Vector3(0, 0.5f, 0), MakeCamera(Vector3(0, 2, -5), Vector3(0)), false);
  auto* body = marble->GetComponent<engine::Rigidbody>();
  Script("f1 axis Horizontal 1");
  const float perPush = kMarbleSpeed * kStep * kStep;

  // A held key counts by the frame's length: a quarter of a step's worth per 5 ms frame.
  Frame(0.005);  // no step is due yet
  // Brings the time to 0.01 s, still short of a step, so the two pushes of 0.25 add up to 0.5 and
  // the velocity stays at zero.
  Frame(0.005);
  ExpectVec(marble->movpcam, Vector3(0.5f, 0, 0));
  EXPECT_NEAR(body->velocity().x, 0, kTol);

  Frame(0.01);  // one step: both frames' pushes at once, then this frame gathers anew
  // The gathered 0.5 x 0.2 gives 0.1 units/s. The 0.5 found in the push afterwards is this frame's
  // own, 0.01 / 0.02, and has not been spent.
  EXPECT_NEAR(body->velocity().x, 0.5f * perPush, kTol);
  ExpectVec(marble->movpcam, Vector3(0.5f, 0, 0));

  Frame(0.04);  // two steps with no frame between them: the second has nothing to spend
  // The total is now 0.2: the first of the two steps spent the waiting 0.5 and cleared it. The
  // frame then gathers 0.04 / 0.02 = 2 in one go.
  EXPECT_NEAR(body->velocity().x, 1.0f * perPush, kTol);
  ExpectVec(marble->movpcam, Vector3(2, 0, 0));
}

// Holding a key or tilting the device for a second pushes the marble as hard whatever the frame
// rate; a drag of a given length pushes as far however many frames it is spread over.
enum class Scheme { kKey, kTilt, kDrag };

struct FrameRateCase {
  const char* name;
  // Also sets the script's frame numbers, so that each scheme pushes during exactly this many
  // frames, one second in all.
  int framesPerSecond;
  Scheme scheme;
};

class PushAtFrameRate : public SceneTest, public testing::WithParamInterface<FrameRateCase> {};

// Each pushing frame adds 0.5 x (1 / fps) / 0.02. At 30 fps that is 0.833, and 30 of them make 25,
// the same sum as at 60 or 300. Half strength keeps the final speed at 5, well under the limit of
// 10 where pushes are dropped.
TEST_P(PushAtFrameRate, IsTheSameForAHeldKeyATiltAndADrag) {
  const FrameRateCase& c = GetParam();
  const int fps = c.framesPerSecond;
  if (c.scheme == Scheme::kTilt) GameState::Instance()->setTilt(true);
  PlayerController* marble = MakeMarble(Vector3(0, 0.5f, 0), MakeCamera(Vector3(0, 2, -5), Vector3(0)), false);
  auto* body = marble->GetComponent<engine::Rigidbody>();
  // Half the key, half a g of tilt or the mouse held half way out (54 px) for a second.
  const std::string end = "f" + std::to_string(fps + 1);
  // The key acts from f1 and ends at fps + 1. Tilt and drag need the first frame for their
  // reference, so they act from f2 and end one frame later, at fps + 2. Changing one end alone
  // would alter the number of pushing frames.
  switch (c.scheme) {
    case Scheme::kKey: Script("f1 axis Horizontal 0.5\n" + end + " axis Horizontal 0"); break;
    case Scheme::kTilt:  // from the second frame: the first takes the device's attitude as level
      Script("f2 accel 0.5 0 -1\nf" + std::to_string(fps + 2) + " accel 0 0 -1");
      break;
    case Scheme::kDrag:
      Script("f1 mouse move 100 100\nf1 mouse down 0\nf2 mouse move 154 100\nf" + std::to_string(fps + 2) +
             " mouse up 0");
      break;
  }
  // The ten frames after the input ends give the last push a step to be spent in. At 300 fps they
  // last 33 ms, longer than one step of 20 ms.
  Frames(fps + 10, 1.0 / fps);
  // 50 steps of half a push: 25 x 500 x 0.02 x 0.02 = 5 units/s.
  const float expected = 25 * kMarbleSpeed * kStep * kStep;
  // The slack is 0.15 units/s, less than the 5 / 30 = 0.167 a single frame adds at 30 fps, so one
  // frame too many or too few fails there.
  EXPECT_NEAR(body->velocity().x, expected, expected * 0.03f);
}

// The steps run 50 times a second, so 30 fps has frames with two steps, 60 fps has some with none,
// and at 300 fps about six frames pass for each step.
INSTANTIATE_TEST_SUITE_P(
    Marble, PushAtFrameRate,
    testing::Values(FrameRateCase{"keyAt30fps", 30, Scheme::kKey}, FrameRateCase{"keyAt60fps", 60, Scheme::kKey},
                    FrameRateCase{"keyAt300fps", 300, Scheme::kKey}, FrameRateCase{"tiltAt30fps", 30, Scheme::kTilt},
                    FrameRateCase{"tiltAt60fps", 60, Scheme::kTilt}, FrameRateCase{"tiltAt300fps", 300, Scheme::kTilt},
                    FrameRateCase{"dragAt30fps", 30, Scheme::kDrag}, FrameRateCase{"dragAt60fps", 60, Scheme::kDrag},
                    FrameRateCase{"dragAt300fps", 300, Scheme::kDrag}),
    [](const testing::TestParamInfo<FrameRateCase>& p) { return std::string(p.param.name); });

// The 0.01 s frame leaves 0.5 gathered with no step due yet. Once disabled, the controller neither
// spends this in the steps that follow nor adds the key that is still held.
TEST_F(PlayerControllerTest, SwitchedOffItGathersNothingAndKeepsWhatItHeld) {
  PlayerController* marble = MakeMarble(Vector3(0, 0.5f, 0), MakeCamera(Vector3(0, 2, -5), Vector3(0)), false);
  auto* body = marble->GetComponent<engine::Rigidbody>();
  Script("f1 axis Horizontal 1");
  Frame(0.01);
  marble->enabled = false;
  Frames(3);
  EXPECT_NEAR(body->velocity().x, 0, kTol);
  ExpectVec(marble->movpcam, Vector3(0.5f, 0, 0));
}

// ---- rolling sound ---------------------------------------------------------------------------------

struct SoundCase {
  const char* name;
  // The volume is a hundredth of the speed, 0.85 giving 0.0085. The pitch is the speed itself held
  // between 0.8 and 0.9, so 0.5 gives 0.8 and 5 gives 0.9.
  float speed;
  // When false, the volume and pitch of the case are not looked at.
  bool playing;
  float volume;
  float pitch;
};

class RollingSound : public SceneTest, public testing::WithParamInterface<SoundCase> {};

// Without push or gravity the speed set here is still there when the controller updates the sound,
// so one frame is enough.
TEST_P(RollingSound, FollowsTheSpeed) {
  const SoundCase& c = GetParam();
  PlayerController* marble = MakeMarble(Vector3(0, 0.5f, 0), MakeCamera(Vector3(0, 2, -5), Vector3(0)), false);
  auto* body = marble->GetComponent<engine::Rigidbody>();
  auto* sound = marble->GetComponent<engine::AudioSource>();
  body->SetVelocity(Vector3(c.speed, 0, 0));
  Frame();
  EXPECT_EQ(sound->isPlaying(), c.playing);
  if (c.playing) {
    EXPECT_NEAR(sound->volume, c.volume, 1e-6f);
    EXPECT_NEAR(sound->pitch, c.pitch, 1e-6f);
  }
}

INSTANTIATE_TEST_SUITE_P(Marble, RollingSound,
                         testing::Values(SoundCase{"atRestSilent", 0, false, 0, 0},
                                         SoundCase{"slowLowestPitch", 0.5f, true, 0.005f, 0.8f},
                                         SoundCase{"pitchFollowsInItsRange", 0.85f, true, 0.0085f, 0.85f},
                                         SoundCase{"fastHighestPitch", 5, true, 0.05f, 0.9f}),
                         [](const testing::TestParamInfo<SoundCase>& p) { return std::string(p.param.name); });

// Stop must clear both velocities at once, before another step runs; the sound is checked only
// after one more frame.
TEST_F(PlayerControllerTest, TheRollingSoundStopsWhenTheMarbleHalts) {
  PlayerController* marble = MakeMarble(Vector3(0, 0.5f, 0), MakeCamera(Vector3(0, 2, -5), Vector3(0)), false);
  auto* body = marble->GetComponent<engine::Rigidbody>();
  auto* sound = marble->GetComponent<engine::AudioSource>();
  body->SetVelocity(Vector3(3, 0, 0));
  // The spin that fits rolling without slipping: 3 units/s over a radius of 0.5 is 6 rad/s, about
  // -z for a roll towards +x.
  body->SetAngularVelocity(Vector3(0, 0, -6));
  Frame();
  // Fatal, because if the sound had never started, the final check would pass without showing
  // anything.
  ASSERT_TRUE(sound->isPlaying());
  marble->Stop();
  ExpectVec(body->velocity(), Vector3(0));
  ExpectVec(body->angularVelocity(), Vector3(0));
  Frame();
  EXPECT_FALSE(sound->isPlaying());
}

// ---- a keyboard roll on a floor ---------------------------------------------------------------------

struct RollCase {
  // Serves both as the key's name in the script and as the test's suffix, so it has to be valid
  // for both.
  const char* key;
  Vector3 way;  // the unit direction the marble should roll, with the camera looking east
};

class KeyboardRoll : public SceneTest, public testing::WithParamInterface<RollCase> {};

// Covers the whole way from a key through axis, push and force to a roll with gravity and contact.
// The top of the floor is at 0 and the radius is 0.5, so the marble starts just resting on it.
TEST_P(KeyboardRoll, GoesTheWayTheCameraFaces) {
  const RollCase& c = GetParam();
  MakeFloor(-8, 8, -8, 8, 0);
  engine::Camera* camera = MakeCamera(Vector3(-5, 2, 0), Vector3(10, 90, 0));
  PlayerController* marble = MakeMarble(Vector3(0, 0.5f, 0), camera);
  // No release follows, so the key stays down for all 50 frames, one second.
  Script(std::string("f1 key down ") + c.key);
  // Gaining at most 0.2 units/s per step, the marble covers about 5.1 units at the most, so it
  // cannot reach the floor's edge 8.5 units out.
  Frames(50);
  const Vector3 moved = marble->transform().position() - Vector3(0, 0.5f, 0);
  EXPECT_GT(glm::dot(moved, c.way), 2.0f) << "it rolled a good way";
  // Takes away the part of the movement along the wanted direction; the length of the rest is the
  // drift to the side or in height.
  EXPECT_LT(glm::length(moved - c.way * glm::dot(moved, c.way)), 0.1f) << "and nowhere else";
  EXPECT_NEAR(moved.y, 0, 0.05f) << "on the floor";
  EXPECT_EQ(GameState::Instance()->currentControlType, ControlType::KEYBOARD);
}

// With the camera looking along +x, right is -z. W and UpArrow must give the same roll.
INSTANTIATE_TEST_SUITE_P(Marble, KeyboardRoll,
                         testing::Values(RollCase{"UpArrow", {1, 0, 0}}, RollCase{"DownArrow", {-1, 0, 0}},
                                         RollCase{"RightArrow", {0, 0, -1}}, RollCase{"LeftArrow", {0, 0, 1}},
                                         RollCase{"W", {1, 0, 0}}),
                         [](const testing::TestParamInfo<RollCase>& p) { return std::string(p.param.key); });

}  // namespace
}  // namespace orbwander::test
