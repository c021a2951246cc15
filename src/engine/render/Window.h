#pragma once

#include <functional>
#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace engine {

class Texture;

struct WindowOptions {
  std::string title = "orbwander";
  int width = 1280;
  int height = 720;
  bool resizable = true;
  bool fullscreen = false;
  bool vsync = true;
  bool hidden = false;  // tests and screenshots
};

// An SDL window with an OpenGL 3.3 core context, current on the calling thread. Without a
// display, SDL_VIDEODRIVER=offscreen gives a real context through EGL.
class Window {
 public:
  // None when SDL or GL cannot start; the reason is logged and kept in LastError().
  static std::unique_ptr<Window> Open(const WindowOptions& options = {});
  static const std::string& LastError();

  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The drawable's size in pixels (follows resizes and fullscreen).
  int width() const;
  int height() const;

  void SetTitle(const std::string& title);
  // The picture the desktop shows for the window (task bar, switcher, title bar).
  void SetIcon(const Texture& picture);
  // Resizes the window (its drawable follows; the renderer picks the new size up next frame).
  void SetSize(int width, int height);
  void SetFullscreen(bool fullscreen);
  bool fullscreen() const { return fullscreen_; }
  void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
  void SetVsync(bool on);

  // Hands every waiting SDL event to `handler` (the input backend). A quit request or a
  // closed window also sets closeRequested().
  void PumpEvents(const std::function<void(const SDL_Event&)>& handler);
  bool closeRequested() const { return closeRequested_; }

  void Swap();
  void MakeCurrent();
  SDL_Window* handle() const { return window_; }

 private:
  Window() = default;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
  bool closeRequested_ = false;
};

}  // namespace engine
