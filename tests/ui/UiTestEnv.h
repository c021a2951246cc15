#pragma once

// A headless world for the screens' components: an empty data folder (from CoreTest), the
// manual sound output, a recorded screen-sleep hook, and the default screen settings back
// afterwards.

#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/platform/Screen.h"
#include "engine/video/ScreenSleep.h"
#include "support/WorldTest.h"

namespace orbwander::test {

class UiTest : public WorldTest {
 protected:
  UiTest() {
    engine::ScreenSleep::SetHook([this](bool awake) { sleepCalls.push_back(awake); });
  }
  ~UiTest() override {
    engine::ScreenSleep::SetHook(nullptr);
    engine::Screen::SetSleepTimeout(engine::Screen::kSystemSetting);
  }

  std::vector<bool> sleepCalls;
};

}  // namespace orbwander::test
