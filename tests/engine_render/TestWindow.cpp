/*
 * Opens hidden windows for render tests and tells whether they run on CI, both steered by
 * environment variables.
 */
#include "engine_render/TestWindow.h"

#include <cstdlib>
#include <string>

namespace render_test {

bool OnCi() {
  const char* ci = std::getenv("CI");
  return ci && std::string(ci) == "true";
}

std::unique_ptr<engine::Window> OpenTestWindow(int width, int height) {
  if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    // Set before Window::Open, because SDL reads the variable when its video starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
  }
  engine::WindowOptions options;
  options.title = "render test";
  options.width = width;
  options.height = height;
  options.vsync = false;
  options.hidden = true;
  return engine::Window::Open(options);
}

}  // namespace render_test
