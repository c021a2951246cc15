/*
 * Works out whether the display must stay awake and tells a replaceable hook only when the answer
 * changes.
 */
#include "engine/video/ScreenSleep.h"

#include <SDL.h>

#include "engine/platform/Screen.h"

namespace engine {
namespace {

void SdlHook(bool keepAwake) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  if (keepAwake) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}

// Being a local static, the hook is built on first use, whatever the order of static
// initialisation.
ScreenSleep::Hook& CurrentHook() {
  static ScreenSleep::Hook hook = SdlHook;
  return hook;
}

int applied = -1;  // unknown, then 0 or 1

}  // namespace

void ScreenSleep::SetHook(Hook hook) {
  CurrentHook() = hook ? std::move(hook) : Hook(SdlHook);
  // The new hook has been told nothing yet, so the next Apply must call it.
  applied = -1;
}

void ScreenSleep::Apply(bool videoPlaying) {
  const bool keepAwake = videoPlaying || Screen::sleepTimeout() == Screen::kNeverSleep;
  if (applied == (keepAwake ? 1 : 0)) return;
  applied = keepAwake ? 1 : 0;
  CurrentHook()(keepAwake);
}

bool ScreenSleep::keptAwake() { return applied == 1; }

void ScreenSleep::Reset() { applied = -1; }

}  // namespace engine
