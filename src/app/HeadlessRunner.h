#pragma once

#include <string>

namespace engine {
class World;
}

namespace orbwander::app {

// Runs the world for a number of frames of exactly 1/60 s each, with no window and no sound
// card, so that a run is the same every time. Returns the one-line summary.
std::string RunHeadless(engine::World& world, int frames);

}  // namespace orbwander::app
