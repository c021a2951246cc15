#pragma once

#include <cstdint>
#include <random>

#include "engine/input/InputBackend.h"

namespace orbwander::app {

// A restless player for long unattended runs: holds random arrow keys for random spells,
// turns the camera with right-button drags, zooms, and clicks random places (tiles to
// select while paused). It never clicks while the title screen shows, where a click could
// land on "Quit" and end the run early.
class SoakInput : public engine::InputBackend {
 public:
  SoakInput(std::uint32_t seed, int screenWidth, int screenHeight);

  void Poll(engine::RawInput& raw, int frame, double time) override;

 private:
  void ChangeKeys(engine::RawInput& raw);
  void MoveMouse(engine::RawInput& raw);

  std::mt19937 random_;
  int width_;
  int height_;
  double nextKeyChange_ = 0;
  double nextMouseAction_ = 0;
  int dragFramesLeft_ = 0;
  float dragStep_ = 0;
  bool clickHeld_ = false;
};

}  // namespace orbwander::app
