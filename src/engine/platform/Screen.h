#pragma once

#include <atomic>

namespace engine {

// The size of the game's screen in whole pixels, set by the window (or the headless runner)
// whenever it changes; and how soon the display may go to sleep, for the video player.
class Screen {
 public:
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 720;
  // sleepTimeout values: a number of seconds, or one of these.
  static constexpr int kNeverSleep = -1;
  static constexpr int kSystemSetting = -2;

  static int width() { return width_.load(std::memory_order_relaxed); }
  static int height() { return height_.load(std::memory_order_relaxed); }
  // Sizes below 1 px are taken as 1: the game divides by them.
  static void SetSize(int width, int height);

  static int sleepTimeout() { return sleepTimeout_.load(std::memory_order_relaxed); }
  static void SetSleepTimeout(int value) { sleepTimeout_.store(value, std::memory_order_relaxed); }

 private:
  static inline std::atomic<int> width_{kDefaultWidth};
  static inline std::atomic<int> height_{kDefaultHeight};
  static inline std::atomic<int> sleepTimeout_{kSystemSetting};
};

}  // namespace engine
