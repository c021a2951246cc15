#pragma once

#include <memory>

#include "engine/render/Window.h"

namespace render_test {

// True on CI, where a render test that cannot get a GL context must fail instead of skipping.
bool OnCi();

// A hidden window of that size with a GL context; without a display, SDL's offscreen driver
// gives one through EGL. None when no context can be had (see Window::LastError()).
std::unique_ptr<engine::Window> OpenTestWindow(int width, int height);

}  // namespace render_test
