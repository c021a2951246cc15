#include "engine/input/Gamepad.h"
#include "engine/input/InputState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace engine {
namespace {

using B = PadButton;
using A = PadAxis;

RawInput::Pad PadWith(std::initializer_list<B> held, std::map<A, float> axes = {}) {
  RawInput::Pad pad;
  for (B b : held) pad.buttons[static_cast<std::size_t>(b)] = true;
  for (auto [axis, value] : axes) pad.axes[static_cast<std::size_t>(axis)] = value;
  return pad;
}

// Inside the zone a stick reads 0; past it the length is rescaled from 0 to 1 along the same
// direction, so a diagonal keeps its angle and never reads longer than 1.
TEST(PadDeadZone, SticksAreRadialAndRescaled) {
  const float d = kStickDeadZone;
  const struct {
    glm::vec2 in;
    glm::vec2 out;
  } cases[] = {
      {{0.0f, 0.0f}, {0.0f, 0.0f}},
      {{0.1f, -0.1f}, {0.0f, 0.0f}},          // rest jitter
      {{d, 0.0f}, {0.0f, 0.0f}},              // on the edge
      {{0.0f, -(d + 0.08f)}, {0.0f, -0.1f}},  // just past: near 0, not d
      {{(1 + d) / 2, 0.0f}, {0.5f, 0.0f}},    // halfway between the zone and full
      {{1.0f, 0.0f}, {1.0f, 0.0f}},
      {{-1.0f, 0.0f}, {-1.0f, 0.0f}},
      {{0.14f, 0.14f}, {0.0f, 0.0f}},                      // the length decides, not each axis
      {{0.15f, 0.15f}, {0.010723f, 0.010723f}},            // length 0.212: just past
      {{0.3f, 0.3f}, {0.198223f, 0.198223f}},              // length 0.424 -> 0.280, still at 45 degrees
      {{1.0f, 1.0f}, {std::sqrt(0.5f), std::sqrt(0.5f)}},  // a square pad's corner is clipped to 1
      {{NAN, 0.5f}, {0.0f, 0.0f}},
  };
  for (const auto& c : cases) {
    const glm::vec2 out = StickAfterDeadZone(c.in);
    EXPECT_NEAR(out.x, c.out.x, 1e-4f) << c.in.x << ", " << c.in.y;
    EXPECT_NEAR(out.y, c.out.y, 1e-4f) << c.in.x << ", " << c.in.y;
  }
}

TEST(PadDeadZone, TriggersHaveASmallZone) {
  const float d = kTriggerDeadZone;
  const struct {
    float in, out;
  } cases[] = {
      {0.0f, 0.0f}, {d, 0.0f}, {d + (1 - d) * 0.1f, 0.1f}, {0.5f + d / 2, 0.5f}, {1.0f, 1.0f}, {NAN, 0.0f},
  };
  for (const auto& c : cases) EXPECT_NEAR(TriggerAfterDeadZone(c.in), c.out, 1e-5f) << c.in;
}

// Buttons held on any pad count; edges come from the merged state, so a second pad pressing a
// button the first still holds is no new press; an axis answers the pad furthest from rest.
TEST(PadState, ButtonsAndAxesMergeOverPadsWithEdges) {
  const struct {
    std::map<int, RawInput::Pad> pads;
    bool a, aDown, aUp;
    float leftX, rightTrigger;
    int count;
  } frames[] = {
      {{}, 0, 0, 0, 0.0f, 0.0f, 0},
      {{{0, PadWith({})}}, 0, 0, 0, 0.0f, 0.0f, 1},
      {{{0, PadWith({B::A}, {{A::LeftX, 1.0f}})}}, 1, 1, 0, 1.0f, 0.0f, 1},
      {{{0, PadWith({B::A}, {{A::LeftX, -0.1f}})}, {3, PadWith({B::A}, {{A::LeftX, -0.6f}})}}, 1, 0, 0, -0.5f, 0.0f, 2},
      {{{0, PadWith({}, {{A::LeftX, 0.6f}})}, {3, PadWith({B::A}, {{A::LeftX, -1.0f}})}}, 1, 0, 0, -1.0f, 0.0f, 2},
      {{{0, PadWith({}, {{A::RightTrigger, 1.0f}})}, {3, PadWith({})}}, 0, 0, 1, 0.0f, 1.0f, 2},
      // The pad holding A is pulled out: A is let go with it.
      {{{0, PadWith({B::A})}}, 1, 1, 0, 0.0f, 0.0f, 1},
      {{}, 0, 0, 1, 0.0f, 0.0f, 0},
  };
  InputState state;
  RawInput raw;
  int n = 0;
  for (const auto& f : frames) {
    SCOPED_TRACE("frame " + std::to_string(++n));
    raw.pads = f.pads;
    state.BeginFrame(raw, 1.0f / 60);
    EXPECT_EQ(state.GetPadButton(B::A), f.a);
    EXPECT_EQ(state.GetPadButtonDown(B::A), f.aDown);
    EXPECT_EQ(state.GetPadButtonUp(B::A), f.aUp);
    EXPECT_FALSE(state.GetPadButton(B::B));
    EXPECT_NEAR(state.GetPadAxis(A::LeftX), f.leftX, 1e-5f);
    EXPECT_NEAR(state.GetPadAxis(A::RightTrigger), f.rightTrigger, 1e-5f);
    EXPECT_EQ(state.padCount(), f.count);
    EXPECT_EQ(state.firstPadButtonDown().has_value(), f.aDown);
  }
}

// "Horizontal" and "Vertical" follow the keys, the d-pad (ramped like a key) and the left stick
// (its value as it is, Vertical the other way round from lefty); the larger reading wins.
TEST(PadState, VirtualAxesFollowTheDpadAndTheLeftStick) {
  const struct {
    std::set<KeyCode> keys;
    RawInput::Pad pad;
    float horizontal, vertical;
  } frames[] = {
      {{}, PadWith({B::DpRight}), 0.3f, 0.0f},
      {{}, PadWith({B::DpRight, B::DpUp}), 0.6f, 0.3f},
      {{}, PadWith({B::DpRight, B::DpDown}), 0.9f, -0.3f},  // reversal snaps to 0 first
      {{}, PadWith({}, {{A::LeftX, 0.6f}}), 0.6f, 0.0f},    // the falling ramp beats the stick's 0.5
      {{}, PadWith({}, {{A::LeftX, -1.0f}, {A::LeftY, -1.0f}}), -std::sqrt(0.5f), std::sqrt(0.5f)},
      {{KeyCode::D}, PadWith({}, {{A::LeftX, -1.0f}}), -1.0f, 0.0f},  // ramp 0.6 < stick 1
      {{KeyCode::D}, PadWith({}, {{A::LeftX, 0.1f}}), 0.9f, 0.0f},    // stick in its dead zone
      {{KeyCode::D, KeyCode::A}, PadWith({B::DpLeft}), 0.6f, 0.0f},   // all cancel: the ramp falls
      {{KeyCode::LeftArrow}, PadWith({B::DpRight}), 0.3f, 0.0f},      // a key and the d-pad cancel
  };
  InputState state;
  RawInput raw;
  int n = 0;
  for (const auto& f : frames) {
    SCOPED_TRACE("frame " + std::to_string(++n));
    raw.keys = f.keys;
    raw.pads = {{0, f.pad}};
    state.BeginFrame(raw, 0.1f);
    EXPECT_NEAR(state.GetAxis("Horizontal"), f.horizontal, 1e-5f);
    EXPECT_NEAR(state.GetAxis("Vertical"), f.vertical, 1e-5f);
  }
  raw.axisOverrides["Horizontal"] = 0.25f;  // a script's axis still wins over the pad
  raw.pads = {{0, PadWith({}, {{A::LeftX, 1.0f}})}};
  state.BeginFrame(raw, 0.1f);
  EXPECT_FLOAT_EQ(state.GetAxis("Horizontal"), 0.25f);
}

// The control icon's question: set by a pad press or a stick moving past its dead zone, taken
// back by a key, a click, mouse movement or a touch; a stick held still is no new input.
TEST(PadState, PadUsedLastFollowsTheLatestInput) {
  Touch finger;
  finger.phase = TouchPhase::Began;
  const struct {
    const char* what;
    std::set<KeyCode> keys;
    RawInput::Pad pad;
    glm::vec2 mouseDelta;
    std::array<bool, RawInput::kMouseButtons> mouse;
    bool touch;
    bool padUsedLast;
  } frames[] = {
      {"nothing", {}, PadWith({}), {}, {}, false, false},
      {"stick in its dead zone", {}, PadWith({}, {{A::LeftX, 0.15f}}), {}, {}, false, false},
      {"stick past it", {}, PadWith({}, {{A::LeftX, 0.5f}}), {}, {}, false, true},
      {"a key", {KeyCode::Space}, PadWith({}, {{A::LeftX, 0.5f}}), {}, {}, false, false},
      {"the key held, stick still", {KeyCode::Space}, PadWith({}, {{A::LeftX, 0.5f}}), {}, {}, false, false},
      {"the stick moves", {KeyCode::Space}, PadWith({}, {{A::LeftX, 0.7f}}), {}, {}, false, true},
      {"mouse moves", {}, PadWith({}), {3.0f, 0.0f}, {}, false, false},
      {"button a", {}, PadWith({B::A}), {}, {}, false, true},
      {"a held, a click", {}, PadWith({B::A}), {}, {true, false, false}, false, false},
      {"trigger", {}, PadWith({}, {{A::LeftTrigger, 0.5f}}), {}, {}, false, true},
      {"a touch", {}, PadWith({}, {{A::LeftTrigger, 0.5f}}), {}, {}, true, false},
  };
  InputState state;
  RawInput raw;
  for (const auto& f : frames) {
    raw.keys = f.keys;
    raw.pads = {{0, f.pad}};
    raw.mouseDelta = f.mouseDelta;
    raw.mouseButtons = f.mouse;
    raw.touches.clear();
    if (f.touch) raw.touches.push_back(finger);
    state.BeginFrame(raw, 1.0f / 60);
    EXPECT_EQ(state.padUsedLast(), f.padUsedLast) << f.what;
  }
}

}  // namespace
}  // namespace engine
