/*
 * Steps the world in fixed frames with a NewcomerPlayer installed as the input backend, echoes
 * that player's events as they appear, and turns whether it finished into the exit code.
 */
#include "app/NewcomerRun.h"

#include <cstdio>
#include <memory>

#include "app/NewcomerPlayer.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"

namespace orbwander::app {

int RunNewcomer(engine::World& world, const NewcomerOptions& options) {
  constexpr double kFrameSeconds = 1.0 / 60.0;
  auto owned = std::make_unique<NewcomerPlayer>(options.hands, options.levels, engine::Screen::width(),
                                                engine::Screen::height());
  // Bound before the next line moves ownership to the input system; it stays usable only while
  // that backend remains installed.
  const NewcomerPlayer& player = *owned;
  world.GetSubsystem<engine::InputSystem>().SetBackend(std::move(owned));

  const long total = static_cast<long>(options.mostSeconds / kFrameSeconds);
  long frames = 0;
  std::size_t told = 0;
  while (frames < total && !world.quitRequested()) {
    world.RunFrame(kFrameSeconds);
    ++frames;
    // told is the number of events already printed, so a frame prints just the new ones.
    for (; told < player.events().size(); ++told) std::printf("newcomer: %s\n", player.events()[told].c_str());
  }
  world.NotifyQuit();
  const bool closed = player.done();
  std::printf("newcomer: %s with the %s after %.1f s\n", closed ? "closed the game" : "gave up",
              std::string(HandsName(options.hands)).c_str(), static_cast<double>(frames) * kFrameSeconds);
  return closed ? 0 : 1;
}

}  // namespace orbwander::app
