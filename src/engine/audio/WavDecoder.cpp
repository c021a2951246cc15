/*
 * Converts the bytes of a WAVE file into interleaved 16-bit samples. One walk over the chunks
 * takes the coding from the format chunk and the place of the sample data, then a row of checks
 * turns away what cannot be converted. `out` is written only after the last check, so a failed
 * call leaves it as it was.
 */
#include "engine/audio/WavDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

bool Fail(std::string* error, const char* reason) {
  if (error) *error = reason;
  return false;
}

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;

}  // namespace

bool DecodeWav(const std::vector<std::uint8_t>& bytes, WavData& out, std::string* error) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    return Fail(error, "not a RIFF WAVE file");
  }
  std::uint16_t format = 0, channels = 0, bits = 0;
  std::uint32_t rate = 0;
  bool haveFormat = false;
  const std::uint8_t* data = nullptr;
  std::size_t dataSize = 0;
  std::size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    const std::uint8_t* chunk = bytes.data() + pos;
    // The stated size comes from the file and may exceed what is there, so each use below is held
    // against `available`.
    const std::size_t size = U32(chunk + 4);
    const std::size_t available = bytes.size() - pos - 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16 || size > available) return Fail(error, "broken format chunk");
      format = U16(chunk + 8);
      channels = U16(chunk + 10);
      rate = U32(chunk + 12);
      bits = U16(chunk + 22);
      if (format == kExtensible) {
        if (size < 40) return Fail(error, "broken extensible format chunk");
        format = U16(chunk + 32);  // the sub-format's first two bytes name the coding
      }
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // The walk stops at the first data chunk, so a format chunk placed after it is not seen.
      data = chunk + 8;
      dataSize = std::min(size, available);  // a truncated file keeps what it has
      break;
    }
    if (size > available) break;
    // Chunks are padded to an even length: one of 5 bytes moves on by 8 + 5 + 1 = 14.
    pos += 8 + size + (size & 1);
  }
  if (!haveFormat) return Fail(error, "no format chunk");
  if (!data) return Fail(error, "no data chunk");
  // Zero channels would make `frameBytes` zero and the division below undefined.
  if (channels == 0 || rate == 0) return Fail(error, "no channels or no sample rate");
  const bool pcm = format == kPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool floating = format == kFloat && bits == 32;
  if (!pcm && !floating) return Fail(error, "unsupported sample coding (PCM or 32-bit float expected)");

  const std::size_t width = bits / 8u;
  const std::size_t frameBytes = width * channels;
  // Rounds down, so an incomplete last frame is dropped: 10 bytes of 16-bit stereo give 10 / 4 = 2
  // frames.
  const std::size_t frames = dataSize / frameBytes;
  out.channels = channels;
  out.frequency = static_cast<int>(rate);
  out.samples.resize(frames * channels);
  for (std::size_t i = 0; i < frames * channels; ++i) {
    const std::uint8_t* s = data + i * width;
    std::int16_t v = 0;
    if (floating) {
      float f;
      std::memcpy(&f, s, 4);
      // Clamping lets a NaN through, and rounding one to an integer has no defined result.
      if (!std::isfinite(f)) f = 0;
      v = static_cast<std::int16_t>(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
    } else if (bits == 8) {
      // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
      // 32512.
      v = static_cast<std::int16_t>((static_cast<int>(s[0]) - 128) * 256);
    } else {
      // Little endian, signed: the two most significant bytes are the last two.
      v = static_cast<std::int16_t>(U16(s + width - 2));
    }
    out.samples[i] = v;
  }
  return true;
}

}  // namespace engine
