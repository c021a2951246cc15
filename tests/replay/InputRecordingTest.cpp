#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputScript.h"
#include "engine/input/InputState.h"
#include "engine/input/RawInput.h"
#include "engine/input/ScriptedInput.h"
#include "replay/InputRecording.h"

namespace orbwander {
namespace {

using engine::KeyCode;
using engine::RawInput;

// What a frame's input looks like to the game: everything a component can ask.
struct Seen {
  std::vector<bool> keys, down, up;
  std::vector<bool> buttons, buttonsDown, buttonsUp;
  std::vector<float> axes;
  std::vector<float> padAxes;
  glm::vec3 mouse{};
  std::vector<std::tuple<int, float, float, float, float, int>> touches;
  glm::vec3 acceleration{};
  bool operator==(const Seen&) const = default;
};

Seen Look(const engine::InputState& s) {
  Seen seen;
  for (KeyCode k : {KeyCode::UpArrow, KeyCode::D, KeyCode::Escape, KeyCode::Q, KeyCode::PageDown}) {
    seen.keys.push_back(s.GetKey(k));
    seen.down.push_back(s.GetKeyDown(k));
    seen.up.push_back(s.GetKeyUp(k));
  }
  for (int b = 0; b < RawInput::kMouseButtons; ++b) {
    seen.buttons.push_back(s.GetMouseButton(b));
    seen.buttonsDown.push_back(s.GetMouseButtonDown(b));
    seen.buttonsUp.push_back(s.GetMouseButtonUp(b));
  }
  for (std::string_view axis : engine::InputState::kAxisNames) seen.axes.push_back(s.GetAxis(axis));
  for (std::size_t i = 0; i < engine::kPadAxisCount; ++i)
    seen.padAxes.push_back(s.GetPadAxis(static_cast<engine::PadAxis>(i)));
  seen.mouse = s.mousePosition();
  for (int i = 0; i < s.touchCount(); ++i) {
    const engine::Touch t = s.GetTouch(i);
    seen.touches.emplace_back(t.fingerId, t.position.x, t.position.y, t.deltaPosition.x, t.deltaPosition.y,
                              static_cast<int>(t.phase));
  }
  seen.acceleration = s.acceleration();
  return seen;
}

// A player's frames (keys ramping the axes, a right-drag of the camera, the wheel, a finger,
// a tilt, a pad's stick and trigger), recorded, then played from the recorded lines: every frame must look the same,
// although the recording is played without the keys' ramps (its axes are set as read).
TEST(InputRecordingTest, RecordedLinesGiveTheGameTheSameInputEveryFrame) {
  const float dt = 1.0f / 30.0f;
  std::vector<std::function<void(RawInput&)>> frames = {
      [](RawInput& r) { r.keys.insert(KeyCode::UpArrow); },
      [](RawInput& r) { r.keys.insert(KeyCode::D); },
      [](RawInput& r) {
        r.mouseButtons[1] = true;
        r.mousePosition = {100.5f, 200};
        r.mouseDelta = {3, -1};
      },
      [](RawInput& r) {
        r.mousePosition = {103.25f, 199};
        r.mouseDelta = {2.75f, -1};
        r.wheel = 2;
      },
      [](RawInput& r) {
        r.keys.erase(KeyCode::UpArrow);
        r.mouseButtons[1] = false;
      },
      [](RawInput& r) {
        r.touches = {{4, {10, 20}, {}, engine::TouchPhase::Began}};
      },
      [](RawInput& r) {
        r.touches = {{4, {15, 26}, {}, engine::TouchPhase::Moved}};
        r.acceleration = {0.1f, -0.2f, -0.97f};
      },
      [](RawInput& r) {
        r.touches = {{4, {15, 26}, {}, engine::TouchPhase::Stationary}};
        r.keys.insert(KeyCode::Escape);
      },
      [](RawInput& r) {
        r.touches = {{4, {15, 26}, {}, engine::TouchPhase::Ended}};
        r.keys.erase(KeyCode::D);
      },
      [](RawInput& r) {
        r.touches.clear();
        r.keys.erase(KeyCode::Escape);
      },
      // A pad's right stick past its dead zone and a trigger, then let go.
      [](RawInput& r) {
        r.pads[0].axes[static_cast<std::size_t>(engine::PadAxis::RightX)] = 0.7f;
        r.pads[0].axes[static_cast<std::size_t>(engine::PadAxis::RightTrigger)] = 0.5f;
      },
      [](RawInput& r) { r.pads[0].axes[static_cast<std::size_t>(engine::PadAxis::RightX)] = -0.33f; },
      [](RawInput& r) { r.pads[0].axes = {}; },
      [](RawInput&) {},
  };
  RawInput raw;
  engine::InputState played;
  InputRecording recording;
  std::vector<Seen> seen;
  std::string script;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    raw.ClearFrameEvents();
    frames[i](raw);
    played.BeginFrame(raw, dt);
    seen.push_back(Look(played));
    for (const std::string& line : recording.Frame(static_cast<int>(i + 1), played)) script += line + "\n";
  }

  engine::ScriptedInput replay(engine::ParseScript(script));
  RawInput again;
  engine::InputState replayed;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    again.ClearFrameEvents();
    replay.Poll(again, static_cast<int>(i + 1), i * dt);
    // A different frame length: the recorded axes do not ramp again.
    replayed.BeginFrame(again, dt * 3);
    EXPECT_TRUE(Look(replayed) == seen[i]) << "frame " << i + 1 << "\n" << script;
  }
}

// A key left out (the screenshot key) is never written; the others are.
TEST(InputRecordingTest, KeysLeftOutAreNotWritten) {
  RawInput raw;
  engine::InputState state;
  InputRecording recording({KeyCode::F12});
  raw.keys = {KeyCode::F12, KeyCode::Q};
  state.BeginFrame(raw, 0.02f);
  std::string lines;
  for (const std::string& line : recording.Frame(1, state)) lines += line + "\n";
  raw.keys.clear();
  state.BeginFrame(raw, 0.02f);
  for (const std::string& line : recording.Frame(2, state)) lines += line + "\n";
  EXPECT_EQ(lines.find("F12"), std::string::npos) << lines;
  EXPECT_NE(lines.find("f1 key down Q\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("f2 key up Q\n"), std::string::npos) << lines;
}

// A frame where nothing changes writes no line.
TEST(InputRecordingTest, AQuietFrameWritesNothing) {
  RawInput raw;
  engine::InputState state;
  InputRecording recording;
  state.BeginFrame(raw, 0.02f);
  EXPECT_FALSE(recording.Frame(1, state).empty());  // the first frame states the axes
  state.BeginFrame(raw, 0.02f);
  EXPECT_TRUE(recording.Frame(2, state).empty());
}

}  // namespace
}  // namespace orbwander
