// The video decoder of a build made without FFmpeg (a browser build before it has one): every
// clip is refused with the reason, and the game hides the video guide (PlatformTraits).

#include "engine/video/VideoDecoder.h"

namespace engine {

struct VideoDecoder::State {};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::Open(const std::filesystem::path&) {
  error_ = "cannot be played: this build has no video decoder";
  return false;
}

int VideoDecoder::width() const { return 0; }
int VideoDecoder::height() const { return 0; }
double VideoDecoder::frameDuration() const { return 1.0 / 25; }
bool VideoDecoder::Next(VideoFrame&) { return false; }
bool VideoDecoder::Rewind() { return false; }

}  // namespace engine
