/*
 * Encodes a sine tone into an Ogg Vorbis file with FFmpeg, giving the decoder's test a real file
 * to read. WriteOggTone sets up the muxer and encoder, has OpenEncoderOutput open them, feeds in
 * the tone frame by frame and then flushes; Drain passes finished packets on to the file after
 * each step. An empty string means success. Once the output is being opened, an error skips the
 * remaining encoding but not the cleanup at the end.
 */
#include "OggWriter.h"
#include "media/EncoderOutput.h"

#include <cmath>
#include <numbers>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace engine::test {
namespace {

int Drain(AVCodecContext* codec, AVFormatContext* format, AVStream* stream, AVPacket* packet) {
  for (;;) {
    int rc = avcodec_receive_packet(codec, packet);
    // Both are normal ends: the encoder wants more input, or it has been flushed and is empty.
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return 0;
    if (rc < 0) return rc;
    // The encoder counts in samples, while the muxer may have chosen another time base for the
    // stream.
    av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    if ((rc = av_interleaved_write_frame(format, packet)) < 0) return rc;
  }
}

}  // namespace

std::string WriteOggTone(const std::filesystem::path& file, int channels, int rate, float hz, float seconds) {
  const AVCodec* encoder = avcodec_find_encoder_by_name("libvorbis");
  if (!encoder) return "no Vorbis encoder";
  AVFormatContext* format = nullptr;
  int rc = avformat_alloc_output_context2(&format, nullptr, "ogg", file.c_str());
  if (rc < 0 || !format) return AvError("no Ogg muxer", rc);
  AVCodecContext* codec = avcodec_alloc_context3(encoder);
  codec->sample_rate = rate;
  codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
  av_channel_layout_default(&codec->ch_layout, channels);
  codec->time_base = AVRational{1, rate};
  // Quality-based (about q 4): bit-rate targets are refused for some rates and channel counts.
  codec->flags |= AV_CODEC_FLAG_QSCALE;
  codec->global_quality = 4 * FF_QP2LAMBDA;
  // Has to be set before the encoder is opened, as do the settings above.
  if (format->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  std::string error;
  AVStream* stream = nullptr;
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  error = OpenEncoderOutput(format, codec, encoder, file, stream);
  const int total = static_cast<int>(seconds * static_cast<float>(rate));
  for (int start = 0; error.empty() && start < total; start += codec->frame_size) {
    frame->format = codec->sample_fmt;
    frame->sample_rate = rate;
    // The last frame may be shorter. Half a second at 22050 Hz is 11025 samples: with frames of
    // 1024, say, ten full ones and one of 785.
    frame->nb_samples = std::min(codec->frame_size, total - start);
    av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout);
    if ((rc = av_frame_get_buffer(frame, 0)) < 0) {
      error = AvError("frame", rc);
      break;
    }
    for (int c = 0; c < channels; ++c) {
      auto* out = reinterpret_cast<float*>(frame->data[c]);
      for (int i = 0; i < frame->nb_samples; ++i) {
        // The phase comes from the sample's place in the whole tone, so it runs on without a jump
        // between frames. The format is planar, with one array per channel.
        out[i] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * hz * (start + i) / rate));
      }
    }
    frame->pts = start;
    if ((rc = avcodec_send_frame(codec, frame)) < 0 || (rc = Drain(codec, format, stream, packet)) < 0) {
      error = AvError("encode", rc);
    }
    // Clears the frame's fields along with its buffer, which is why each pass sets them again.
    av_frame_unref(frame);
  }
  // A null frame tells the encoder that the input is over. Its last packets must be written before
  // the trailer closes the stream.
  if (!error.empty() || (rc = avcodec_send_frame(codec, nullptr)) < 0 ||
      (rc = Drain(codec, format, stream, packet)) < 0 || (rc = av_write_trailer(format)) < 0) {
    if (error.empty()) error = AvError("finish", rc);
  }
  // Closed while format still exists, since the pointer to the open file lives in it.
  if (format->pb) avio_closep(&format->pb);
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&codec);
  avformat_free_context(format);
  return error;
}

}  // namespace engine::test
