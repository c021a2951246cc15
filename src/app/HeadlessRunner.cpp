#include "app/HeadlessRunner.h"

#include <cstdio>
#include <sstream>

#include "app/RunSummary.h"
#include "engine/core/World.h"

namespace orbwander::app {

std::string RunHeadless(engine::World& world, int frames) {
  constexpr double kFrameSeconds = 1.0 / 60.0;
  int ran = 0;
  while (ran < frames && !world.quitRequested()) {
    world.RunFrame(kFrameSeconds);
    ++ran;
  }
  // The summary sees the run as it ended, before quitting tears the game state down.
  std::string summary = SummaryLine(world, ran);
  world.NotifyQuit();
  return summary;
}

}  // namespace orbwander::app
