#pragma once

// A headless world of its own for each test, in an empty data folder with default settings
// (CoreTest), its frames run at a fixed length.

#include <functional>

#include "core/CoreTestEnv.h"
#include "engine/core/World.h"
#include "support/Frames.h"

namespace orbwander::test {

// Where the world's sound goes.
enum class WorldSound {
  Manual,     // the output the test advances by hand: nothing plays, sources keep their state
  WorldsOwn,  // whatever the world makes when a component first asks for sound
};

class WorldTest : public CoreTest {
 protected:
  static constexpr double kFrame = engine::test::kFrameSeconds;

  // `step`: how long the frames are that Frames and FramesUntil run unless told.
  explicit WorldTest(double step = kFrame, WorldSound sound = WorldSound::Manual);

  void Frames(int n) { engine::test::RunFrames(world, n, step_); }
  void Frames(int n, double seconds) { engine::test::RunFrames(world, n, seconds); }
  // Runs frames until the condition holds after one: the number run, 0 when `limit` did not do it.
  int FramesUntil(const std::function<bool()>& condition, int limit) {
    return engine::test::RunFramesUntil(world, condition, limit, step_);
  }
  int FramesUntil(const std::function<bool()>& condition, int limit, double seconds) {
    return engine::test::RunFramesUntil(world, condition, limit, seconds);
  }

  engine::World world;

 private:
  double step_;
};

}  // namespace orbwander::test
