#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace orbwander::tools {

// Writes an MPEG-4 video in a Matroska file, one RGB picture at a time, with FFmpeg's own
// encoder on one thread and every "bit exact" switch on, so the same pictures give the same
// bytes on every run. (Read back from an MP4 file, FFmpeg gives one picture fewer: the last.)
// Throws std::runtime_error on any failure.
class ClipEncoder {
 public:
  // `quality` is the fixed quantiser, 2 (best) to 31.
  ClipEncoder(const std::filesystem::path& file, int width, int height, int fps, int quality, int keyFrameEvery);
  ~ClipEncoder();
  ClipEncoder(const ClipEncoder&) = delete;
  ClipEncoder& operator=(const ClipEncoder&) = delete;

  // One picture: width * height * 3 bytes, rows from the top.
  void Add(const std::vector<std::uint8_t>& rgb);
  // Flushes the encoder and writes the end of the file; nothing may be added after.
  void Finish();

 private:
  void Drain();
  struct State;
  std::unique_ptr<State> state_;
};

// BT.601 studio range, as the players read untagged MPEG-4: integer arithmetic only, so the
// conversion gives the same planes everywhere. Writes into the three planes of a 4:2:0 picture.
void RgbToYuv420(const std::uint8_t* rgb, int width, int height, std::uint8_t* y, int yStride, std::uint8_t* u,
                 int uStride, std::uint8_t* v, int vStride);

}  // namespace orbwander::tools
