#pragma once

// A headless world for the screens' components: an empty data folder (from CoreTest), the
// manual sound output, a recorded screen-sleep hook, and the default screen settings back
// afterwards.

#include <functional>
#include <memory>
#include <vector>

#include "core/CoreTestEnv.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/video/ScreenSleep.h"

namespace orbwander::test {

class UiTest : public CoreTest {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  UiTest() {
    world.AddSubsystem(std::make_unique<engine::AudioSystem>(world, engine::AudioOutput::Manual));
    engine::ScreenSleep::SetHook([this](bool awake) { sleepCalls.push_back(awake); });
  }
  ~UiTest() override {
    engine::ScreenSleep::SetHook(nullptr);
    engine::Screen::SetSleepTimeout(engine::Screen::kSystemSetting);
  }

  void Frames(int n, double seconds = kFrame) {
    for (int i = 0; i < n; ++i) world.RunFrame(seconds);
  }
  // Runs frames until the condition holds after one; the number of frames run, or -1 when
  // `limit` frames did not do it.
  int FramesUntil(const std::function<bool()>& condition, int limit, double seconds = kFrame) {
    for (int i = 1; i <= limit; ++i) {
      world.RunFrame(seconds);
      if (condition()) return i;
    }
    return -1;
  }

  engine::World world;
  std::vector<bool> sleepCalls;
};

}  // namespace orbwander::test
