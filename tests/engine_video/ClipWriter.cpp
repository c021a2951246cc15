/*
 * Makes clips whose pictures can be told apart after decoding, and reads the mark back from a
 * decoded picture. WriteTestClip paints each frame in YUV and sends it to the encoder, Drain
 * passes the finished packets on to the Matroska muxer, and BarColumn later finds the bar in RGBA
 * pixels. Failures travel as text: the first one ends the frame loop, skips the steps after it and
 * is returned once the FFmpeg objects are freed.
 */
#include "ClipWriter.h"
#include "media/EncoderOutput.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace engine::test {
namespace {

// Brightness levels for the Y plane. The encoding is lossy, so decoded values only come near
// these; the bar must stay well above both backgrounds.
constexpr std::uint8_t kDark = 30;
constexpr std::uint8_t kLighter = 70;
constexpr std::uint8_t kBar = 230;
// The tests turn a column into a frame number by dividing by 4, so a change here must be made
// there too.
constexpr int kBarWidth = 4;

int Drain(AVCodecContext* codec, AVFormatContext* format, AVStream* stream, AVPacket* packet) {
  for (;;) {
    int rc = avcodec_receive_packet(codec, packet);
    // EAGAIN means the encoder wants another frame first, EOF that it is fully flushed; both are
    // normal ends of a drain.
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return 0;
    if (rc < 0) return rc;
    // The encoder counts in frames, the stream in its own unit: at 25 fps, pts 3 becomes 120 in a
    // stream that counts milliseconds.
    av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    // This call takes over the packet's data and leaves the packet blank, ready for the next
    // receive.
    rc = av_interleaved_write_frame(format, packet);
    if (rc < 0) return rc;
  }
}

}  // namespace

std::string WriteTestClip(const std::filesystem::path& file, int width, int height, int frames, int fps) {
  AVFormatContext* format = nullptr;
  int rc = avformat_alloc_output_context2(&format, nullptr, "matroska", file.c_str());
  if (rc < 0 || !format) return AvError("no muxer", rc);
  const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!encoder) return "no MPEG-4 encoder";
  AVCodecContext* codec = avcodec_alloc_context3(encoder);
  codec->width = width;
  codec->height = height;
  // One tick is one frame, so the frame index serves directly as the pts.
  codec->time_base = AVRational{1, fps};
  codec->framerate = AVRational{fps, 1};
  codec->pix_fmt = AV_PIX_FMT_YUV420P;
  codec->gop_size = 5;
  // Without B-frames, packets leave the encoder in display order.
  codec->max_b_frames = 0;
  codec->bit_rate = 2000000;
  // Such containers keep the codec headers in the file's header; the flag must be set before the
  // encoder is opened.
  if (format->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  std::string error;
  AVStream* stream = nullptr;
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  error = OpenEncoderOutput(format, codec, encoder, file, stream);
  if (error.empty()) {
    frame->format = codec->pix_fmt;
    frame->width = width;
    frame->height = height;
    av_frame_get_buffer(frame, 0);
    for (int i = 0; i < frames && error.empty(); ++i) {
      // The encoder may still hold a reference to the last picture's buffer; this gives the frame
      // its own copy if so.
      av_frame_make_writable(frame);
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          const bool bar = x >= i * kBarWidth && x < (i + 1) * kBarWidth;
          // Rows are linesize bytes apart, which may exceed the width because of padding. Frame 3
          // has its bar at x 12..15.
          frame->data[0][y * frame->linesize[0] + x] = bar ? kBar : y < height / 2 ? kLighter : kDark;
        }
      }
      for (int y = 0; y < height / 2; ++y) {
        for (int x = 0; x < width / 2; ++x) {
          // Chroma planes are half size in both directions, and 128 is neutral, so the picture is
          // grey and its green channel follows the brightness.
          frame->data[1][y * frame->linesize[1] + x] = 128;
          frame->data[2][y * frame->linesize[2] + x] = 128;
        }
      }
      frame->pts = i;
      if ((rc = avcodec_send_frame(codec, frame)) < 0 || (rc = Drain(codec, format, stream, packet)) < 0) {
        error = AvError("encode", rc);
      }
    }
    // A null frame tells the encoder that no more input comes, so the last Drain can fetch what it
    // still holds.
    avcodec_send_frame(codec, nullptr);
    if (error.empty() && (rc = Drain(codec, format, stream, packet)) < 0) error = AvError("flush", rc);
    if (error.empty() && (rc = av_write_trailer(format)) < 0) error = AvError("trailer", rc);
  }
  if (format->pb) avio_closep(&format->pb);
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&codec);
  avformat_free_context(format);
  return error;
}

int BarColumn(const unsigned char* rgba, int width, int height) {
  int best = -1, bestSum = -1;
  for (int x = 0; x < width; ++x) {
    int sum = 0;
    for (int y = 0; y < height; ++y) sum += rgba[(y * width + x) * 4 + 1];
    // Strictly greater, so the leftmost of equal columns wins; a width of zero gives -1.
    if (sum > bestSum) {
      bestSum = sum;
      best = x;
    }
  }
  return best;
}

}  // namespace engine::test
