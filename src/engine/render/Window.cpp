/*
 * Opens an SDL window with its OpenGL context and wraps the calls made on it. Open starts the
 * video subsystem, sets the context attributes, then creates the window and the context; the
 * destructor undoes this in reverse. Failures while opening leave a text in one shared string,
 * while later ones, such as a refused fullscreen switch, are only logged.
 */
#include "engine/render/Window.h"

#include <SDL.h>

#include <cstdint>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {
std::string& LastErrorText() {
  static std::string text;
  return text;
}

// Returns null so that Open can log, record and leave in a single statement.
std::unique_ptr<Window> Fail(const std::string& what) {
  LastErrorText() = what + ": " + SDL_GetError();
  Log::Error("window: " + LastErrorText());
  return nullptr;
}
}  // namespace

const std::string& Window::LastError() { return LastErrorText(); }

std::unique_ptr<Window> Window::Open(const WindowOptions& options) {
  // SDL counts these starts, so each successful one needs exactly one matching quit.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail("video cannot start");
  std::unique_ptr<Window> window(new Window());
#if defined(__EMSCRIPTEN__)
  // WebGL 2.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
  // SDL reads these attributes when the window and context are created, so they must all be set
  // before that.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  window->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height, flags);
  if (!window->window_) {
    // The destructor quits video only when a window exists, so this path has to balance the start
    // itself.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return Fail("window cannot open");
  }
  window->context_ = SDL_GL_CreateContext(window->window_);
  // Fail reads SDL's error first; only then does the local `window` go out of scope, and its
  // destructor closes the window and quits video.
  if (!window->context_) return Fail("OpenGL 3.3 core context cannot be created");
  // The swap interval belongs to the current context, which creating the context has just set.
  window->SetVsync(options.vsync);
  if (options.fullscreen) window->SetFullscreen(true);
  return window;
}

Window::~Window() {
  // The context goes before the window it was created for.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

int Window::width() const {
  int w = 0, h = 0;
  // With high-DPI enabled the drawable can exceed the window's size: 1280 units at a scale of 2
  // are 2560 pixels.
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int Window::height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

void Window::SetIcon(const Texture& picture) {
  // SDL copies the pixels; the surface only borrows them for the call.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(picture.pixels().data()), picture.width(),
                                         picture.height(), 32, picture.width() * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    Log::Warning(std::string("window: the icon cannot be set: ") + SDL_GetError());
    return;
  }
  SDL_SetWindowIcon(window_, surface);
  SDL_FreeSurface(surface);
}

void Window::SetSize(int width, int height) { SDL_SetWindowSize(window_, width, height); }

void Window::SetFullscreen(bool fullscreen) {
  // Desktop fullscreen covers the screen at its present resolution instead of switching the
  // display mode.
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning(std::string("window: fullscreen switch failed: ") + SDL_GetError());
    // The flag keeps its old value, so a later ToggleFullscreen tries the same switch again.
    return;
  }
  fullscreen_ = fullscreen;
}

void Window::SetVsync(bool on) {
  // Adaptive first, then plain; a driver without either just runs free.
  if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
  SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void Window::PumpEvents(const std::function<void(const SDL_Event&)>& handler) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    // SDL sends a quit only when the last window closes, so the close event is checked as well.
    // The flag is never reset here.
    if (event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
      closeRequested_ = true;
    }
    // The handler also receives quit and close events; with an empty handler the queue is still
    // drained.
    if (handler) handler(event);
  }
}

void Window::Swap() { SDL_GL_SwapWindow(window_); }

void Window::MakeCurrent() { SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)); }

}  // namespace engine
