/*
 * Feeds hand-made RawInput into InputState one frame at a time and checks what a game would read
 * back. RawInput says what is held or has happened now; BeginFrame compares it with the frame
 * before to produce key edges, ramped axes and finger movement. The same RawInput is often reused
 * between frames, so what a test leaves in it counts again in the next frame. The last test goes
 * through the static Input front, which forwards to whichever state was set as current.
 */
#include "engine/input/Input.h"
#include "engine/input/InputState.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

// The keyboard axes ramp at 3 units/s, fall back at the same rate and snap to 0 on reversal.
TEST(InputState, KeyboardAxesRampTowardsTheirKeys) {
  using K = KeyCode;
  // The rows are consecutive frames of one state, so each expected value builds on the row above.
  // With 0.1 s a step is 0.3: 0.9 + 0.3 is cut to 1, and W let go takes Vertical from 0.9 to 0.6.
  // The last row lasts 0.2 s, so Horizontal falls from 1 to 0.4 while Vertical jumps from -1 to 0
  // and climbs to 0.6.
  const struct {
    std::set<KeyCode> keys;
    float dt;
    float horizontal;
    float vertical;
  } frames[] = {
      {{}, 0.1f, 0.0f, 0.0f},
      {{K::RightArrow}, 0.1f, 0.3f, 0.0f},
      {{K::RightArrow}, 0.1f, 0.6f, 0.0f},
      {{K::RightArrow, K::W}, 0.1f, 0.9f, 0.3f},
      {{K::RightArrow, K::W}, 0.1f, 1.0f, 0.6f},  // clamped at 1
      {{K::LeftArrow, K::W}, 0.1f, -0.3f, 0.9f},  // reversal: from 0, not from 1
      {{K::A}, 0.1f, -0.6f, 0.6f},                // A is left too; W let go falls back
      {{}, 0.1f, -0.3f, 0.3f},
      {{K::A, K::D}, 0.1f, 0.0f, 0.0f},  // both directions cancel
      {{K::D, K::S}, 0.0f, 0.0f, 0.0f},  // no time passed, nothing moves
      {{K::D, K::S}, 1.0f, 1.0f, -1.0f},
      {{K::UpArrow}, 0.2f, 0.4f, 0.6f},  // reversal snaps Vertical, Horizontal falls
  };
  InputState state;
  RawInput raw;
  int n = 0;
  for (const auto& f : frames) {
    raw.keys = f.keys;
    state.BeginFrame(raw, f.dt);
    EXPECT_NEAR(state.GetAxis("Horizontal"), f.horizontal, 1e-5f) << "frame " << n;
    EXPECT_NEAR(state.GetAxis("Vertical"), f.vertical, 1e-5f) << "frame " << n;
    ++n;
  }
}

// Rebound axis keys replace the defaults: the old keys stop driving the axis.
TEST(InputState, AxisKeysCanBeRebound) {
  InputState state;
  // The negative keys come first, then the positive ones: J pulls to -1 and L to 1.
  state.SetAxisKeys("Horizontal", {KeyCode::J}, {KeyCode::L});
  RawInput raw;
  // Both keys drive the axis to the right by default, so a binding left behind would read 0.3.
  raw.keys = {KeyCode::RightArrow, KeyCode::D};
  state.BeginFrame(raw, 0.1f);
  EXPECT_FLOAT_EQ(state.GetAxis("Horizontal"), 0.0f);
  raw.keys = {KeyCode::L};
  state.BeginFrame(raw, 0.1f);
  EXPECT_NEAR(state.GetAxis("Horizontal"), 0.3f, 1e-5f);
  raw.keys = {KeyCode::J, KeyCode::W};
  state.BeginFrame(raw, 0.1f);
  EXPECT_NEAR(state.GetAxis("Horizontal"), -0.3f, 1e-5f);
  EXPECT_NEAR(state.GetAxis("Vertical"), 0.3f, 1e-5f);        // the other axis keeps its keys
  state.SetAxisKeys("Sideways", {KeyCode::Q}, {KeyCode::E});  // logged, nothing changes
  state.BeginFrame(raw, 0.1f);
  // A second step of 0.3 in the same direction: the refused call disturbed neither the keys nor
  // the ramp's progress.
  EXPECT_NEAR(state.GetAxis("Horizontal"), -0.6f, 1e-5f);
}

TEST(InputState, OverrideWinsOverKeysAndMouse) {
  InputState state;
  RawInput raw;
  raw.keys = {KeyCode::RightArrow};
  raw.mouseDelta = {10.0f, 0.0f};
  raw.axisOverrides["Horizontal"] = -0.25f;
  raw.axisOverrides["Mouse X"] = 4.0f;
  // The pad's own 0.9 would be rescaled by the dead zone; the override has to come through as
  // exactly 0.4.
  raw.pads[0].axes[static_cast<std::size_t>(PadAxis::RightX)] = 0.9f;
  raw.axisOverrides["rightx"] = 0.4f;  // a pad axis as the game read it, dead zone and all
  state.BeginFrame(raw, 0.1f);
  EXPECT_FLOAT_EQ(state.GetAxis("Horizontal"), -0.25f);
  EXPECT_FLOAT_EQ(state.GetAxis("Mouse X"), 4.0f);
  EXPECT_FLOAT_EQ(state.GetPadAxis(PadAxis::RightX), 0.4f);
  raw.axisOverrides.clear();
  state.BeginFrame(raw, 0.1f);
  // The ramp went on underneath the override.
  EXPECT_NEAR(state.GetAxis("Horizontal"), 0.6f, 1e-5f);
  // The movement of 10 is still in raw, and at 0.1 per unit it reads 1.
  EXPECT_FLOAT_EQ(state.GetAxis("Mouse X"), 1.0f);
}

TEST(InputState, MouseAxesAreThisFramesMovementAndScroll) {
  InputState state;
  RawInput raw;
  raw.mouseDelta = {-20.0f, 5.0f};
  raw.wheel = 2.0f;
  // The frame length plays no part in these axes: -20 gives -2 here at 0.02 s by the same factor
  // of 0.1 that other frame lengths use.
  state.BeginFrame(raw, 0.02f);
  EXPECT_FLOAT_EQ(state.GetAxis("Mouse X"), -2.0f);
  EXPECT_FLOAT_EQ(state.GetAxis("Mouse Y"), 0.5f);
  EXPECT_FLOAT_EQ(state.GetAxis("Mouse ScrollWheel"), 0.2f);
  // Movement and scroll belong to a single frame; without this call the next BeginFrame would
  // count them again.
  raw.ClearFrameEvents();
  state.BeginFrame(raw, 0.02f);
  EXPECT_EQ(state.GetAxis("Mouse X"), 0.0f);
  EXPECT_EQ(state.GetAxis("Mouse ScrollWheel"), 0.0f);
}

TEST(InputState, UnknownAxisReadsZeroAndIsLoggedOnce) {
  // Has to be in place before the reads below, whose log lines it collects.
  LogCapture log;
  InputState state;
  state.BeginFrame(RawInput{}, 0.1f);
  EXPECT_EQ(state.GetAxis("Horizonal"), 0.0f);
  EXPECT_EQ(state.GetAxis("Horizonal"), 0.0f);
  EXPECT_EQ(state.GetAxis("Jump"), 0.0f);
  const std::string& text = log.text();
  // First and last occurrence being the same means at most one. Two failed searches would also
  // compare equal, so the next check makes sure that there is one.
  EXPECT_EQ(text.find("'Horizonal'"), text.rfind("'Horizonal'")) << text;
  EXPECT_TRUE(log.Contains("'Horizonal'"));
  EXPECT_TRUE(log.Contains("'Jump'"));
}

TEST(InputState, KeyAndButtonEdgesLastOneFrame) {
  InputState state;
  RawInput raw;
  raw.keys = {KeyCode::U};
  raw.mouseButtons[1] = true;
  state.BeginFrame(raw, 0.1f);
  EXPECT_TRUE(state.GetKey(KeyCode::U) && state.GetKeyDown(KeyCode::U) && !state.GetKeyUp(KeyCode::U));
  EXPECT_TRUE(state.GetMouseButton(1) && state.GetMouseButtonDown(1));
  // The unchanged input is passed a second time: the key is still held, but its press is no longer
  // new.
  state.BeginFrame(raw, 0.1f);
  EXPECT_TRUE(state.GetKey(KeyCode::U) && !state.GetKeyDown(KeyCode::U));
  EXPECT_TRUE(state.GetMouseButton(1) && !state.GetMouseButtonDown(1));
  raw.keys.clear();
  raw.mouseButtons[1] = false;
  state.BeginFrame(raw, 0.1f);
  EXPECT_TRUE(!state.GetKey(KeyCode::U) && state.GetKeyUp(KeyCode::U));
  EXPECT_TRUE(!state.GetMouseButton(1) && state.GetMouseButtonUp(1));
  // Buttons run from 0 to 2, and an index outside that range answers false.
  EXPECT_FALSE(state.GetMouseButton(-1) || state.GetMouseButton(3) || state.GetMouseButtonDown(7));
}

// A finger keeps its index however the backend orders its list; deltas are per finger.
TEST(InputState, TouchesKeepTheirIndexAndMovementPerFinger) {
  InputState state;
  RawInput raw;
  raw.touches = {{5, {10, 10}, {}, TouchPhase::Began}};
  state.BeginFrame(raw, 0.1f);
  // The new finger 9 is listed first, yet finger 5 was down before it and keeps index 0. Its delta
  // is (14,13) - (10,10) = (4,3); the delta field of the input stays empty, as the state works it
  // out.
  raw.touches = {{9, {50, 50}, {}, TouchPhase::Began}, {5, {14, 13}, {}, TouchPhase::Moved}};
  state.BeginFrame(raw, 0.1f);
  ASSERT_EQ(state.touchCount(), 2);
  EXPECT_EQ(state.GetTouch(0).fingerId, 5);
  EXPECT_EQ(state.GetTouch(0).deltaPosition, glm::vec2(4, 3));
  EXPECT_EQ(state.GetTouch(1).fingerId, 9);
  EXPECT_EQ(state.GetTouch(1).deltaPosition, glm::vec2(0, 0));
  // Finger 5 is no longer listed, so 9 moves up to index 0 while its delta still starts from its
  // own last place: (40,45) - (50,50).
  raw.touches = {{9, {40, 45}, {}, TouchPhase::Moved}};
  state.BeginFrame(raw, 0.1f);
  ASSERT_EQ(state.touchCount(), 1);
  EXPECT_EQ(state.GetTouch(0).fingerId, 9);
  EXPECT_EQ(state.GetTouch(0).deltaPosition, glm::vec2(-10, -5));
}

TEST(InputState, AFingerReusingAFreedIdGoesAfterTheFingersAlreadyDown) {
  InputState state;
  RawInput raw;
  // Finger 3 ends in this frame, so the 3 of the next frame is a new touch. Taken for the old one,
  // it would keep index 0 and report a jump of (20,20).
  raw.touches = {{3, {10, 10}, {}, TouchPhase::Ended}, {7, {60, 60}, {}, TouchPhase::Moved}};
  state.BeginFrame(raw, 0.1f);
  raw.touches = {{3, {30, 30}, {}, TouchPhase::Began}, {7, {61, 60}, {}, TouchPhase::Moved}};
  state.BeginFrame(raw, 0.1f);
  ASSERT_EQ(state.touchCount(), 2);
  EXPECT_EQ(state.GetTouch(0).fingerId, 7);
  EXPECT_EQ(state.GetTouch(1).fingerId, 3);
  EXPECT_EQ(state.GetTouch(1).deltaPosition, glm::vec2(0, 0)) << "a new finger has not moved yet";
}

TEST(InputState, TouchOutOfRangeIsANoneTouchAndLogged) {
  LogCapture log;
  InputState state;
  state.BeginFrame(RawInput{}, 0.1f);
  EXPECT_EQ(state.GetTouch(0).fingerId, -1);
  EXPECT_EQ(state.GetTouch(-1).fingerId, -1);
  EXPECT_TRUE(log.Contains("no touch at index 0"));
}

TEST(Input, AnswersNeutralValuesWithoutAStateAndForwardsWithOne) {
  // Clears whatever state might be current, so that the neutral answers are the ones being tested.
  Input::SetCurrent(nullptr);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::GetTouch(0).fingerId, -1);
  EXPECT_EQ(Input::mousePosition(), glm::vec3(0.0f));
  // Neutral is not zero here: a device at rest still feels gravity.
  EXPECT_EQ(Input::acceleration(), glm::vec3(0, 0, -1));
  EXPECT_FALSE(Input::quitRequested());

  InputState state;
  RawInput raw;
  raw.keys = {KeyCode::Escape};
  raw.mousePosition = {640, 360};
  raw.acceleration = {0.5f, 0.0f, -0.8f};
  raw.quitRequested = true;
  raw.touches = {{1, {3, 4}, {}, TouchPhase::Began}};
  state.BeginFrame(raw, 0.1f);
  // Only the address is handed over, so the state has to outlive its time as the current one.
  Input::SetCurrent(&state);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_EQ(Input::mousePosition(), glm::vec3(640, 360, 0));
  EXPECT_EQ(Input::acceleration(), glm::vec3(0.5f, 0.0f, -0.8f));
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_TRUE(Input::quitRequested());
  // The state is a local variable; left current, it would be a dangling pointer for the next
  // reader.
  Input::SetCurrent(nullptr);
}

}  // namespace
}  // namespace engine
