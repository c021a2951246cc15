/*
 * Opens a video file with FFmpeg and hands out its pictures one by one as RGBA pixels with a time
 * in seconds. Open stores a State only once it is complete, and Next and Rewind return false
 * without one. Next takes frames from the decoder and feeds it packets when it runs short, until
 * the file ends and the held frames are used up. Rewind seeks and clears the decoder so that Next
 * can start over.
 */
#include "engine/video/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace engine {
namespace {

constexpr double kDefaultFrameDuration = 1.0 / 25.0;

std::string Describe(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof(text));
  return text;
}

}  // namespace

struct VideoDecoder::State {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* scaler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  double timeBase = 0;
  double startTime = 0;
  double frameDuration = kDefaultFrameDuration;
  bool draining = false;
  std::int64_t decoded = 0;

  // These calls accept null, so a State left half built by a failed Open is released the same way.
  ~State() {
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }
};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::Open(const std::filesystem::path& file) {
  // Failures come back to the caller with their reason; FFmpeg's own chatter stays quiet.
  av_log_set_level(AV_LOG_FATAL);
  // The previous video is closed first, so after a failed Open no video is open.
  state_.reset();
  auto s = std::make_unique<State>();
  int rc = avformat_open_input(&s->format, file.c_str(), nullptr, nullptr);
  if (rc < 0) {
    error_ = "cannot be opened: " + Describe(rc);
    return false;
  }
  rc = avformat_find_stream_info(s->format, nullptr);
  if (rc < 0) {
    error_ = "cannot be read: " + Describe(rc);
    return false;
  }
  const AVCodec* codec = nullptr;
  s->stream = av_find_best_stream(s->format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (s->stream < 0 || !codec) {
    error_ = "has no video that can be decoded";
    return false;
  }
  AVStream* stream = s->format->streams[s->stream];
  s->codec = avcodec_alloc_context3(codec);
  if (!s->codec || avcodec_parameters_to_context(s->codec, stream->codecpar) < 0) {
    error_ = "has an unusable video stream";
    return false;
  }
  s->codec->thread_count = 1;  // the player's thread is the decoding thread
  rc = avcodec_open2(s->codec, codec, nullptr);
  if (rc < 0) {
    error_ = "video cannot be decoded: " + Describe(rc);
    return false;
  }
  if (s->codec->width <= 0 || s->codec->height <= 0) {
    error_ = "video has no picture size";
    return false;
  }
  s->timeBase = av_q2d(stream->time_base);
  // Stream times count ticks of time_base: at 1/1000 a start of 500 is 0.5 seconds. Next subtracts
  // this, so times run from the start of the stream.
  s->startTime = stream->start_time == AV_NOPTS_VALUE ? 0.0 : static_cast<double>(stream->start_time) * s->timeBase;
  const AVRational rate = av_guess_frame_rate(s->format, stream, nullptr);
  // The duration is the inverse of the rate: 30000/1001 frames a second give about 0.0334 seconds.
  if (rate.num > 0 && rate.den > 0) s->frameDuration = av_q2d(av_inv_q(rate));
  s->packet = av_packet_alloc();
  s->frame = av_frame_alloc();
  if (!s->packet || !s->frame) {
    error_ = "out of memory";
    return false;
  }
  state_ = std::move(s);
  error_.clear();
  return true;
}

int VideoDecoder::width() const { return state_ ? state_->codec->width : 0; }
int VideoDecoder::height() const { return state_ ? state_->codec->height : 0; }
double VideoDecoder::frameDuration() const { return state_ ? state_->frameDuration : kDefaultFrameDuration; }

bool VideoDecoder::Next(VideoFrame& out) {
  if (!state_) return false;
  State& s = *state_;
  // Loops because one packet need not complete a frame; the decoder may want several before it
  // gives one out.
  for (;;) {
    int rc = avcodec_receive_frame(s.codec, s.frame);
    if (rc == 0) break;
    // The normal end of the video also returns false, but leaves error_ as it was.
    if (rc == AVERROR_EOF) return false;
    if (rc != AVERROR(EAGAIN)) {
      error_ = "video decoding failed: " + Describe(rc);
      return false;
    }
    if (s.draining) return false;
    rc = av_read_frame(s.format, s.packet);
    if (rc < 0) {
      // End of the file: let the decoder give up the frames it still holds.
      s.draining = true;
      avcodec_send_packet(s.codec, nullptr);
      continue;
    }
    // Packets of other streams, such as sound, are read and dropped.
    if (s.packet->stream_index == s.stream) {
      rc = avcodec_send_packet(s.codec, s.packet);
      if (rc < 0 && rc != AVERROR(EAGAIN)) {
        av_packet_unref(s.packet);
        error_ = "video decoding failed: " + Describe(rc);
        return false;
      }
    }
    // The packet is reused for each read, so its data must be released first.
    av_packet_unref(s.packet);
  }

  const int w = s.frame->width, h = s.frame->height;
  // The scaler is kept while size and format stay the same and replaced when they change, so a
  // stream may change its picture size midway. Input and output sizes match; only the pixel format
  // is converted.
  s.scaler = sws_getCachedContext(s.scaler, w, h, static_cast<AVPixelFormat>(s.frame->format), w, h, AV_PIX_FMT_RGBA,
                                  SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!s.scaler) {
    av_frame_unref(s.frame);
    error_ = "video picture format cannot be converted";
    return false;
  }
  out.width = w;
  out.height = h;
  out.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  std::uint8_t* planes[4] = {out.rgba.data(), nullptr, nullptr, nullptr};
  // RGBA is packed into one plane with no padding between rows: a picture 640 wide has rows of
  // 2560 bytes.
  int strides[4] = {w * 4, 0, 0, 0};
  sws_scale(s.scaler, s.frame->data, s.frame->linesize, 0, h, planes, strides);
  const std::int64_t pts = s.frame->best_effort_timestamp;
  // Without a timestamp the time comes from the count: frame 50 at 0.04 seconds is 2.0. With pts
  // 1500, a time base of 1/1000 and a start of 0.5 it is 1.0.
  out.time = pts == AV_NOPTS_VALUE ? static_cast<double>(s.decoded) * s.frameDuration
                                   : static_cast<double>(pts) * s.timeBase - s.startTime;
  ++s.decoded;
  av_frame_unref(s.frame);
  return true;
}

bool VideoDecoder::Rewind() {
  if (!state_) return false;
  State& s = *state_;
  const std::int64_t start = s.format->streams[s.stream]->start_time;
  // The backward flag allows a keyframe at or before the target, where decoding can begin.
  const int rc = av_seek_frame(s.format, s.stream, start == AV_NOPTS_VALUE ? 0 : start, AVSEEK_FLAG_BACKWARD);
  // The decoder may still hold frames from the old place, and once drained it takes no packets
  // until it is flushed.
  avcodec_flush_buffers(s.codec);
  s.draining = false;
  s.decoded = 0;
  if (rc < 0) {
    error_ = "video cannot go back to its start: " + Describe(rc);
    return false;
  }
  return true;
}

}  // namespace engine
