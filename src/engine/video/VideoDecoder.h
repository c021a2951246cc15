#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// One decoded picture: RGBA, rows from the top, shown `time` seconds into the clip.
struct VideoFrame {
  int width = 0;
  int height = 0;
  double time = 0;
  std::vector<std::uint8_t> rgba;
};

// Reads the first video stream of a file with FFmpeg, one frame at a time. Blocking: the
// video player runs it on its own thread.
class VideoDecoder {
 public:
  VideoDecoder();
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // False with the reason in error() when the file cannot be read or has no video.
  bool Open(const std::filesystem::path& file);
  const std::string& error() const { return error_; }

  int width() const;
  int height() const;
  // Seconds per frame (from the stream's frame rate; 1/25 when it gives none).
  double frameDuration() const;

  // The next frame; false at the end of the clip or on a decoding error (see error()).
  bool Next(VideoFrame& frame);
  // Back to the first frame.
  bool Rewind();

 private:
  struct State;
  std::unique_ptr<State> state_;
  std::string error_;
};

}  // namespace engine
