// Stand-in for the FFmpeg decoder in builds without FFmpeg (the browser build, until its
// decoder lands): no clip opens, and the player shows why as it does for a broken file.
#include "engine/video/VideoDecoder.h"

namespace engine {

struct VideoDecoder::State {};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::Open(const std::filesystem::path& file) {
  error_ = "cannot play " + file.filename().string() + ": video decoding is unavailable in this build";
  return false;
}

int VideoDecoder::width() const { return 0; }
int VideoDecoder::height() const { return 0; }
double VideoDecoder::frameDuration() const { return 1.0 / 25.0; }

bool VideoDecoder::Next(VideoFrame&) {
  error_ = "video decoding is unavailable in this build";
  return false;
}

bool VideoDecoder::Rewind() { return false; }

}  // namespace engine
