#include "ui/Video.h"

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RawImage.h"
#include "engine/video/VideoPlayer.h"

namespace orbwander {
namespace {

const engine::Vector4 kClear = engine::ColorFromBytes(255, 255, 255, 0);
const engine::Vector4 kOpaque = engine::ColorFromBytes(255, 255, 255, 255);

void StartPlaying(engine::RawImage& image, engine::VideoPlayer& player) {
  image.texture = player.texture();
  image.color = kOpaque;
  engine::Screen::SetSleepTimeout(engine::Screen::kNeverSleep);
  player.Play();
  engine::Time::SetTimeScale(0);
}

}  // namespace

void Video::Play() { StartSequence(Playback()); }

void Video::OpenLink(const std::string& /*url*/) {}

engine::Sequence Video::Playback() {
  engine::RawImage* image = rawImage.get();
  engine::VideoPlayer* player = videoPlayer.get();
  if (!image || !player) {
    engine::Log::Error("Video on \"" + gameObject().name() + "\": no " + (image ? "video player" : "raw image") +
                       " configured; the guide does not play");
    co_return;
  }
  // Hidden until it has a picture: an unprepared player shows black.
  image->color = kClear;
  if (player->isPrepared()) {
    // A player stays prepared while its panel is hidden, so a guide opened again has its
    // picture at once; shown here, or the second opening would play invisibly.
    StartPlaying(*image, *player);
    co_return;
  }
  player->Prepare();
  engine::Time::SetTimeScale(1);
  if (!player->isPrepared()) co_await engine::WaitForSeconds{kPrepareWait};

  // Either may have gone with the panel during the wait.
  image = rawImage.get();
  player = videoPlayer.get();
  if (!image || !player) co_return;
  StartPlaying(*image, *player);
}

}  // namespace orbwander
