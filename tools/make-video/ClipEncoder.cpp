/*
 * Turns a run of RGB pictures into a Matroska file through FFmpeg. The constructor sets up the
 * muxer, the encoder and one picture buffer that is used again for each picture. Add converts a
 * picture into that buffer and sends it to the encoder, and Drain moves whatever packets are ready
 * into the file. Finish flushes what the encoder still holds and writes the trailer, which
 * destruction alone does not do. The FFmpeg handles live in State, so they are released even when
 * the constructor throws halfway.
 */
#include "ClipEncoder.h"

#include <stdexcept>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
}

namespace orbwander::tools {
namespace {

[[noreturn]] void Fail(const std::string& what, int rc) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(rc, text, sizeof(text));
  throw std::runtime_error(what + ": " + text);
}

constexpr int kSimpleProfileLevel4a = 4;

// The weights add up to 220, so white gives (220 * 255 + 128) >> 8 = 219, plus 16 is 235, and
// black gives 16. The 128 inside the shift rounds to the nearest step.
int Luma(int r, int g, int b) { return ((66 * r + 129 * g + 25 * b + 128) >> 8) + 16; }
// The weights add up to 0, so any grey lands on 128 exactly. Pure blue reaches 240; the shift of a
// negative sum rounds down, which brings pure yellow to 16.
int BlueDiff(int r, int g, int b) { return ((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128; }
int RedDiff(int r, int g, int b) { return ((112 * r - 94 * g - 18 * b + 128) >> 8) + 128; }

}  // namespace

void RgbToYuv420(const std::uint8_t* rgb, int width, int height, std::uint8_t* y, int yStride, std::uint8_t* u,
                 int uStride, std::uint8_t* v, int vStride) {
  auto px = [&](int x, int row) { return rgb + (static_cast<std::size_t>(row) * width + x) * 3; };
  for (int row = 0; row < height; ++row) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = px(x, row);
      y[row * yStride + x] = static_cast<std::uint8_t>(Luma(p[0], p[1], p[2]));
    }
  }
  // Halves are rounded up, so an odd size keeps its last column and row: 5 pixels across give 3
  // colour samples.
  for (int row = 0; row < (height + 1) / 2; ++row) {
    for (int x = 0; x < (width + 1) / 2; ++x) {
      int r = 0, g = 0, b = 0, n = 0;
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          if (2 * x + dx >= width || 2 * row + dy >= height) continue;
          const std::uint8_t* p = px(2 * x + dx, 2 * row + dy);
          r += p[0];
          g += p[1];
          b += p[2];
          ++n;
        }
      }
      // n is 4 inside the picture, 2 along an odd edge and 1 in an odd corner, so it is never 0.
      // Adding n / 2 rounds to nearest: a sum of 10 over 4 pixels gives 3.
      r = (r + n / 2) / n;
      g = (g + n / 2) / n;
      b = (b + n / 2) / n;
      u[row * uStride + x] = static_cast<std::uint8_t>(BlueDiff(r, g, b));
      v[row * vStride + x] = static_cast<std::uint8_t>(RedDiff(r, g, b));
    }
  }
}

struct ClipEncoder::State {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  std::int64_t next = 0;
  int quality = 0;
  bool finished = false;

  // Copes with a State filled only in part, since the free functions accept null. The file is
  // closed here only if Finish has not done so, and before the format context that holds its
  // handle goes.
  ~State() {
    if (format && format->pb) avio_closep(&format->pb);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    avformat_free_context(format);
  }
};

ClipEncoder::ClipEncoder(const std::filesystem::path& file, int width, int height, int fps, int quality,
                         int keyFrameEvery)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  int rc = avformat_alloc_output_context2(&s.format, nullptr, "matroska", file.c_str());
  if (rc < 0 || !s.format) Fail("no Matroska writer", rc);
  s.format->flags |= AVFMT_FLAG_BITEXACT;  // no dates or library versions in the file
  const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!encoder) throw std::runtime_error("this FFmpeg has no MPEG-4 encoder");
  s.codec = avcodec_alloc_context3(encoder);
  s.frame = av_frame_alloc();
  s.packet = av_packet_alloc();
  if (!s.codec || !s.frame || !s.packet) throw std::runtime_error("out of memory");
  s.codec->width = width;
  s.codec->height = height;
  s.codec->time_base = AVRational{1, fps};
  s.codec->framerate = AVRational{fps, 1};
  s.codec->pix_fmt = AV_PIX_FMT_YUV420P;
  s.codec->color_range = AVCOL_RANGE_MPEG;
  s.codec->colorspace = AVCOL_SPC_SMPTE170M;
  // Simple Profile at level 4a (up to 640 by 480, 30 pictures a second): what hardware
  // decoders expect of a clip this size; left unset, the header would claim level 1.
  s.codec->profile = FF_PROFILE_MPEG4_SIMPLE;
  s.codec->level = kSimpleProfileLevel4a;
  s.codec->gop_size = keyFrameEvery;
  s.codec->max_b_frames = 0;
  s.codec->thread_count = 1;
  s.codec->flags |= AV_CODEC_FLAG_BITEXACT | AV_CODEC_FLAG_QSCALE;
  // With the QSCALE flag the quality is given in lambda units, hence the factor on the plain
  // quantiser.
  s.codec->global_quality = FF_QP2LAMBDA * quality;
  s.quality = s.codec->global_quality;
  // Must be set before the encoder opens: its headers then go into the codec parameters copied to
  // the stream below, where the container wants them, and not into the packets.
  if (s.format->oformat->flags & AVFMT_GLOBALHEADER) s.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if ((rc = avcodec_open2(s.codec, encoder, nullptr)) < 0) Fail("cannot open the MPEG-4 encoder", rc);
  if (!(s.stream = avformat_new_stream(s.format, nullptr))) throw std::runtime_error("cannot add a video stream");
  if ((rc = avcodec_parameters_from_context(s.stream->codecpar, s.codec)) < 0) Fail("stream parameters", rc);
  // Only a wish: writing the header may replace it with the container's own unit, which is why
  // Drain rescales every packet.
  s.stream->time_base = s.codec->time_base;
  if ((rc = avio_open(&s.format->pb, file.c_str(), AVIO_FLAG_WRITE)) < 0)
    Fail("cannot open \"" + file.string() + "\"", rc);
  if ((rc = avformat_write_header(s.format, nullptr)) < 0) Fail("cannot write the file header", rc);
  s.frame->format = s.codec->pix_fmt;
  s.frame->width = width;
  s.frame->height = height;
  if ((rc = av_frame_get_buffer(s.frame, 0)) < 0) Fail("picture buffer", rc);
}

ClipEncoder::~ClipEncoder() = default;

void ClipEncoder::Drain() {
  State& s = *state_;
  for (;;) {
    int rc = avcodec_receive_packet(s.codec, s.packet);
    // EAGAIN means the encoder wants another picture, EOF that a flush is complete; both are
    // normal ends.
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return;
    if (rc < 0) Fail("encoding", rc);
    av_packet_rescale_ts(s.packet, s.codec->time_base, s.stream->time_base);
    s.packet->stream_index = s.stream->index;
    if ((rc = av_interleaved_write_frame(s.format, s.packet)) < 0) Fail("writing", rc);
  }
}

void ClipEncoder::Add(const std::vector<std::uint8_t>& rgb) {
  State& s = *state_;
  if (s.finished) throw std::runtime_error("the clip is already finished");
  const std::size_t expected = static_cast<std::size_t>(s.codec->width) * static_cast<std::size_t>(s.codec->height) * 3;
  if (rgb.size() != expected) throw std::runtime_error("a picture of the wrong size");
  // The encoder may still hold a reference to the last picture's buffer; this gives the frame a
  // buffer of its own before it is overwritten.
  int rc = av_frame_make_writable(s.frame);
  if (rc < 0) Fail("picture buffer", rc);
  RgbToYuv420(rgb.data(), s.codec->width, s.codec->height, s.frame->data[0], s.frame->linesize[0], s.frame->data[1],
              s.frame->linesize[1], s.frame->data[2], s.frame->linesize[2]);
  // Counts in units of 1 / fps: at 20 pictures a second, number 3 is shown at 150 ms.
  s.frame->pts = s.next++;
  s.frame->quality = s.quality;
  if ((rc = avcodec_send_frame(s.codec, s.frame)) < 0) Fail("encoding", rc);
  Drain();
}

void ClipEncoder::Finish() {
  State& s = *state_;
  if (s.finished) return;
  // Set before the flush, so that after a failure below Add still refuses pictures and a second
  // Finish does nothing.
  s.finished = true;
  int rc = avcodec_send_frame(s.codec, nullptr);
  if (rc < 0) Fail("flushing the encoder", rc);
  Drain();
  if ((rc = av_write_trailer(s.format)) < 0) Fail("cannot finish the file", rc);
  // Closing can report a late write error, and it clears the handle so that ~State does not close
  // it again.
  if ((rc = avio_closep(&s.format->pb)) < 0) Fail("cannot close the file", rc);
}

}  // namespace orbwander::tools
