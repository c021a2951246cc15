#pragma once

#include <vector>

#include "engine/core/Subsystem.h"

namespace engine {

class VideoPlayer;

// Moves every video player on by the frame's real time and keeps the screen awake while one
// plays (ScreenSleep), at the end of each frame.
class VideoSystem : public Subsystem {
 public:
  explicit VideoSystem(World& /*world*/) {}

  void LateFrame(World& world) override;

  void Register(VideoPlayer& player);
  void Unregister(VideoPlayer& player);

 private:
  std::vector<VideoPlayer*> players_;
};

}  // namespace engine
