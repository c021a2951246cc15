#pragma once

#include <memory>
#include <optional>

#include "app/AppOptions.h"
#include "engine/core/World.h"
#include "engine/render/Window.h"

namespace orbwander::app {

// One run of the game as the options ask for it: the window (none when headless, or when no
// window can be opened) and the world with its first scene loaded.
struct Session {
  std::unique_ptr<engine::Window> window;  // first: it must outlive the world
  std::unique_ptr<engine::World> world;
  bool soak = false;
  bool newcomer = false;
};

// Builds the session. An exit code when the run cannot start (a bad script, no window for a
// screenshot, an unknown scene); none when it is ready to run.
std::optional<int> StartSession(const AppOptions& options, Session& session);

// The frames of a windowed run (0: until the player quits) and of a headless one.
int WindowedFrames(const AppOptions& options);
int HeadlessFrames(const AppOptions& options, engine::World& world);

}  // namespace orbwander::app
