#pragma once

#include <string>

namespace engine {
class Window;
class World;
}

namespace orbwander::app {

// The subsystems of a windowed run (the window's renderer, the sound card) and of a headless
// one (the null renderer, silent sound). Call one before the first scene loads, so that the
// scene's cameras, sounds and listeners meet the subsystems they will run with.
void PrepareWindowed(engine::World& world, engine::Window& window);
void PrepareHeadless(engine::World& world);

// Runs the world in the window until the player closes it (or `frames` frames, when above 0):
// SDL events go to the input backend (unless a script already feeds the input), F11 toggles
// full screen, F12 saves a screenshot (content::ScreenshotKey).
// With `screenshot` set, frames are a fixed `frameSeconds` and the last one is written there.
// The window must outlive the world: the renderer's GL objects die with the world.
void RunWindowed(engine::World& world, engine::Window& window, int frames, const std::string& screenshot,
                 double frameSeconds = 1.0 / 60.0);

// Runs the world for a number of frames of exactly `frameSeconds` each, with no window and no
// sound card, so that a run is the same every time (prepared here unless it was). Returns the
// one-line summary.
std::string RunHeadless(engine::World& world, int frames, double frameSeconds = 1.0 / 60.0);

}  // namespace orbwander::app
