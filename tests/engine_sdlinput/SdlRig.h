#pragma once

#include "engine/core/World.h"
#include "engine/input/InputState.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInputBackend.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <SDL.h>

namespace engine::test {

// SDL's event queue alone (no window), for the lifetime of the object.
struct SdlEvents {
  SdlEvents() {
    if (SDL_Init(SDL_INIT_EVENTS) != 0) throw std::runtime_error(std::string("SDL_Init: ") + SDL_GetError());
  }
  ~SdlEvents() { SDL_Quit(); }
  SdlEvents(const SdlEvents&) = delete;
  SdlEvents& operator=(const SdlEvents&) = delete;
};

// A world whose input comes from an SdlInputBackend fed through SDL's own queue: each Frame pushes
// its events, drains the queue into the backend as a window's event pump does, and runs one frame
// of 1/60 s.
struct SdlRig {
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;

  SdlRig() {
    auto owned = std::make_unique<SdlInputBackend>();
    backend = owned.get();
    backend->SetWindowSize(kWidth, kHeight);
    input.SetBackend(std::move(owned));
  }

  const InputState& Frame(std::vector<SDL_Event> events = {}) {
    for (SDL_Event& e : events) {
      if (SDL_PushEvent(&e) < 0) throw std::runtime_error(std::string("SDL_PushEvent: ") + SDL_GetError());
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) backend->HandleEvent(e);
    world.RunFrame(1.0 / 60);
    return input.state();
  }

  SdlEvents sdl;  // first in, last out: the backend closes its sensors while SDL still runs
  World world;
  InputSystem& input = world.GetSubsystem<InputSystem>();
  SdlInputBackend* backend = nullptr;
};

inline SDL_Event Key(SDL_Scancode scancode, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  return e;
}

inline SDL_Event Motion(int x, int y, int xrel, int yrel, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = xrel;
  e.motion.yrel = yrel;
  return e;
}

inline SDL_Event Button(Uint8 button, bool down, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.which = which;
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  return e;
}

inline SDL_Event Wheel(float notches, bool flipped = false, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.which = which;
  e.wheel.preciseY = notches;
  e.wheel.y = static_cast<Sint32>(notches);
  e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  return e;
}

inline SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  e.tfinger.pressure = 1.0f;
  return e;
}

inline SDL_Event Quit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  return e;
}

inline SDL_Event SensorReading(SDL_SensorID which, float x, float y, float z) {
  SDL_Event e{};
  e.type = SDL_SENSORUPDATE;
  e.sensor.which = which;
  e.sensor.data[0] = x;
  e.sensor.data[1] = y;
  e.sensor.data[2] = z;
  return e;
}

}  // namespace engine::test
