#pragma once

#include <cstdint>
#include <string>

namespace engine {
class World;
}

namespace orbwander::app {

struct SoakOptions {
  double gameSeconds = 120;
  std::uint32_t seed = 1;
  int unlockedLevels = 10;  // the title screen's chooser offers these from the start
};

// A long unattended headless run from the title screen: random input and button presses over
// many levels. Prints what it did, the resident memory once the first level runs and at the
// end, and checks that every level file in the data folder still loads. Returns the exit
// code: 0, or 1 when a level file was left unloadable. The world must be prepared for a
// headless run (PrepareHeadless) before its first scene loads.
int RunSoak(engine::World& world, const SoakOptions& options);

}  // namespace orbwander::app
