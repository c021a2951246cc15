#pragma once

#include <functional>

namespace engine {

// Keeps the display awake while a video plays or while the game asks for it
// (Screen::sleepTimeout() == Screen::kNeverSleep), and hands sleep back to the system
// otherwise. The default hook drives SDL's screen saver once SDL's video is up.
class ScreenSleep {
 public:
  using Hook = std::function<void(bool keepAwake)>;

  // Replaces the hook (tests, other platforms); an empty hook restores SDL's.
  static void SetHook(Hook hook);
  // Calls the hook when the wanted state differs from the one last applied.
  static void Apply(bool videoPlaying);
  // The state last applied.
  static bool keptAwake();
  // Forgets the applied state, so the next Apply always calls the hook.
  static void Reset();
};

}  // namespace engine
