/*
 * Steps a world for a fixed number of frames or until a condition holds.
 */
#include "support/Frames.h"

#include "engine/core/World.h"

namespace engine::test {

void RunFrames(World& world, int n, double seconds) {
  for (int i = 0; i < n; ++i) world.RunFrame(seconds);
}

int RunFramesUntil(World& world, const std::function<bool()>& condition, int limit, double seconds) {
  // Starts at 1 because 0 means the limit ran out.
  for (int i = 1; i <= limit; ++i) {
    world.RunFrame(seconds);
    if (condition()) return i;
  }
  return 0;
}

}  // namespace engine::test
