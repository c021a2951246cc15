#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>

#include "engine/core/World.h"
#include "engine/input/InputScript.h"
#include "engine/input/ScriptedInput.h"
#include "replay/ReplayInput.h"

namespace orbwander {
namespace {

using engine::KeyCode;

// The watcher's devices, frame by frame.
class Hands : public engine::InputBackend {
 public:
  std::function<void(engine::RawInput&, int)> play;
  void Poll(engine::RawInput& raw, int frame, double) override {
    if (play) play(raw, frame);
  }
};

// The game reads the recorded input only; the watcher's keys leave the replay (Escape) or
// close the game, and steer nothing.
TEST(ReplayInputTest, TheWatchersKeysLeaveButNeverSteer) {
  auto hands = std::make_unique<Hands>();
  hands->play = [](engine::RawInput& raw, int frame) {
    raw.keys.insert(KeyCode::RightArrow);               // held all along: must not reach the game
    if (frame == 43) raw.keys.insert(KeyCode::Escape);  // the devices see the world's frames
  };
  // Counted from the replay's first frame, whatever frame the world is at.
  ReplayInput input(engine::ScriptedInput(engine::ParseScript("f2 key down UpArrow\nf2 axis Vertical 0.5\n")),
                    std::move(hands));
  engine::RawInput raw;
  input.Poll(raw, 41, 0);
  EXPECT_TRUE(raw.keys.empty());
  EXPECT_FALSE(input.leaveAsked());
  input.Poll(raw, 42, 0);
  EXPECT_EQ(raw.keys, (std::set<KeyCode>{KeyCode::UpArrow}));
  EXPECT_EQ(raw.axisOverrides.at("Vertical"), 0.5f);
  EXPECT_FALSE(input.leaveAsked());
  input.Poll(raw, 43, 0);
  EXPECT_TRUE(input.leaveAsked());
  EXPECT_EQ(raw.keys, (std::set<KeyCode>{KeyCode::UpArrow}));
  // The devices go back to the game when the replay ends.
  EXPECT_NE(dynamic_cast<Hands*>(input.TakeLive().get()), nullptr);
}

TEST(ReplayInputTest, ClosingTheWindowQuitsWhileWatching) {
  auto hands = std::make_unique<Hands>();
  hands->play = [](engine::RawInput& raw, int frame) { raw.quitRequested = frame == 2; };
  ReplayInput input(engine::ScriptedInput(engine::ParseScript("")), std::move(hands));
  engine::RawInput raw;
  input.Poll(raw, 1, 0);
  EXPECT_FALSE(raw.quitRequested);
  input.Poll(raw, 2, 0);
  EXPECT_TRUE(raw.quitRequested);
  EXPECT_FALSE(input.leaveAsked());
}

// Once the run is over its end panel shows, whose buttons the recording never presses: a press
// begun after the end leaves when it is let go. One held from before, or one before the end,
// does not.
TEST(ReplayInputTest, AfterTheEndAPressAndReleaseLeaves) {
  enum class Device { Return, Space, Mouse, PadA, Up };
  struct Case {
    const char* what;
    Device device;
    int down, up;  // frames the device is held, [down, up)
    int leftAt;    // the poll after which leaveAsked() first holds; 0: never
  };
  constexpr int kOver = 5;  // the first poll with the run over
  const Case cases[] = {
      {"Return pressed after the end", Device::Return, 6, 8, 8},
      {"Space pressed after the end", Device::Space, 7, 9, 9},
      {"a click anywhere", Device::Mouse, 6, 7, 7},
      {"a pad's A", Device::PadA, 6, 9, 9},
      {"Return held across the end", Device::Return, 3, 8, 0},
      {"Return pressed and let go before the end", Device::Return, 2, 4, 0},
      {"another key", Device::Up, 6, 8, 0},
  };
  engine::World world;  // a click looks for the Leave button in it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto hands = std::make_unique<Hands>();
    hands->play = [c](engine::RawInput& raw, int frame) {
      const bool held = frame >= c.down && frame < c.up;
      raw.keys.clear();
      raw.mouseButtons[0] = false;
      raw.pads.clear();
      if (!held) return;
      switch (c.device) {
        case Device::Return: raw.keys.insert(KeyCode::Return); break;
        case Device::Space: raw.keys.insert(KeyCode::Space); break;
        case Device::Up: raw.keys.insert(KeyCode::UpArrow); break;
        case Device::Mouse: raw.mouseButtons[0] = true; break;
        case Device::PadA: raw.pads[0].buttons[static_cast<std::size_t>(engine::PadButton::A)] = true; break;
      }
    };
    ReplayInput input(engine::ScriptedInput(engine::ParseScript("")), std::move(hands));
    engine::RawInput raw;
    int leftAt = 0;
    for (int frame = 1; frame <= 12 && leftAt == 0; ++frame) {
      input.SetRunOver(frame >= kOver);
      input.Poll(raw, frame, 0);
      if (input.leaveAsked()) leftAt = frame;
    }
    EXPECT_EQ(leftAt, c.leftAt);
  }
}

}  // namespace
}  // namespace orbwander
