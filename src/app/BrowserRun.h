#pragma once

#include "app/AppOptions.h"

namespace orbwander::app {

// The browser build's run: opens the stored data folder, then starts the game once it has
// loaded and runs it from the browser's animation frames (emscripten_set_main_loop), never in a
// loop of its own. A fixed-frame run (headless, or --frames) prints the desktop's summary line,
// stores the data folder and ends the program with its exit code (Module.onExit hears it);
// otherwise the game runs until the page goes. Returns at once.
int StartInBrowser(const AppOptions& options);

}  // namespace orbwander::app
