#pragma once

// Writing small media files in tests with FFmpeg's encoders: the steps every writer shares.
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace engine::test {

inline std::string AvError(const char* what, int rc) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(rc, text, sizeof(text));
  return std::string(what) + ": " + text;
}

// Opens the configured encoder, adds its stream to `format`, opens `file` and writes the
// header. Returns the error, or the empty text; `stream` is set once it exists.
inline std::string OpenEncoderOutput(AVFormatContext* format, AVCodecContext* codec, const AVCodec* encoder,
                                     const std::string& file, AVStream*& stream) {
  int rc = 0;
  if ((rc = avcodec_open2(codec, encoder, nullptr)) < 0) return AvError("encoder", rc);
  if (!(stream = avformat_new_stream(format, nullptr))) return "no stream";
  if ((rc = avcodec_parameters_from_context(stream->codecpar, codec)) < 0) return AvError("parameters", rc);
  if ((rc = avio_open(&format->pb, file.c_str(), AVIO_FLAG_WRITE)) < 0) return AvError("open", rc);
  stream->time_base = codec->time_base;
  if ((rc = avformat_write_header(format, nullptr)) < 0) return AvError("header", rc);
  return {};
}

}  // namespace engine::test
