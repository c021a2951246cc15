#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/time/Sequence.h"

namespace engine {
class RawImage;
class VideoPlayer;
}  // namespace engine

namespace orbwander {

// The guide video inside the video-guide panel. Play prepares the clip when needed (letting
// game time run for up to a second so the wait can end), then shows its picture, keeps the
// screen awake and freezes the game behind it.
class Video : public engine::Component {
 public:
  // How long playback waits for an unprepared clip before it shows the picture anyway.
  static constexpr double kPrepareWait = 1.0;

  engine::Ref<engine::RawImage> rawImage;
  engine::Ref<engine::VideoPlayer> videoPlayer;

  // Starts the playback sequence and returns at once (its first steps have run by then).
  void Play();
  // Kept for the scenes' link buttons; opens nothing.
  void OpenLink(const std::string& url);

 private:
  engine::Sequence Playback();
};

}  // namespace orbwander
