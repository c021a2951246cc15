#pragma once

// Running a world's frames from a test: a fixed frame length instead of the clock's.

#include <functional>

namespace engine {
class World;
}

namespace engine::test {

inline constexpr double kFrameSeconds = 1.0 / 60;

// Runs `n` frames of `seconds` each.
void RunFrames(World& world, int n, double seconds = kFrameSeconds);

// Runs frames until the condition holds after one: the number of frames run, or 0 when
// `limit` frames did not do it (so the result also reads as "did it happen").
int RunFramesUntil(World& world, const std::function<bool()>& condition, int limit, double seconds = kFrameSeconds);

}  // namespace engine::test
