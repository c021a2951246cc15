#include <gtest/gtest.h>

#include <functional>
#include <memory>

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

}  // namespace
}  // namespace orbwander
