/*
 * Builds small sound files byte by byte in memory and checks what AudioClip makes of them: the
 * 16-bit samples, channels and rate of good ones, a reason and no clip for broken ones. Wav lays
 * out the file with the Put helpers, and the tests vary or cut its bytes, so the sizes they cut to
 * depend on its layout. Decode reports failure through a string, LoadFile through the log, which
 * LogCapture reads. Ogg Vorbis cannot be laid out by hand, so that test has WriteOggTone encode a
 * tone and compares its pitch and length, not its samples.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine::test {
namespace {

// Low byte first, as RIFF numbers are stored: 0x1234 goes in as 34 12. Higher bits are dropped.
void Put16(std::vector<std::uint8_t>& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
  b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
// The low half goes first, so all four bytes are little-endian: 22050 is 0x5622 and goes in as 22
// 56 00 00.
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
// Reads exactly four chars, so a tag needs at least three letters before its terminating zero.
void PutTag(std::vector<std::uint8_t>& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

// A RIFF WAVE file around the given sample bytes, with an unrelated chunk before the data.
std::vector<std::uint8_t> Wav(unsigned format, unsigned channels, unsigned rate, unsigned bits,
                              const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> b;
  PutTag(b, "RIFF");
  Put32(b, 0);  // readers ignore the total
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  // The size of the six fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
  Put32(b, 16);
  Put16(b, format);
  Put16(b, channels);
  Put32(b, rate);
  Put32(b, rate * channels * bits / 8);
  // Bytes in one frame, rounded down: 4 for 16-bit stereo, 1 for 12-bit mono.
  Put16(b, channels * bits / 8);
  Put16(b, bits);
  PutTag(b, "LIST");
  Put32(b, 3);
  PutTag(b, "abc");  // odd size 3, then one pad byte (the tag's terminating zero)
  PutTag(b, "data");
  // An odd size, such as the 3 bytes of the 8-bit case, gets no pad byte here; no chunk follows
  // that it could shift.
  Put32(b, static_cast<std::uint32_t>(data.size()));
  for (std::uint8_t v : data) b.push_back(v);
  return b;
}

TEST(AudioClip, DecodesWavSampleFormatsTo16Bits) {
  struct Case {
    const char* what;
    unsigned format, channels, bits;
    std::vector<std::uint8_t> data;
    std::vector<std::int16_t> expected;
  };
  float half = 0.5f, minusOne = -1.0f;
  std::vector<std::uint8_t> floats(8);
  std::memcpy(floats.data(), &half, 4);
  std::memcpy(floats.data() + 4, &minusOne, 4);
  // 8-bit samples are unsigned round 128, so 255 becomes 127 * 256. 24-bit ones keep their upper
  // two bytes: AA 34 12 gives 0x1234. Floats scale by 32767 and round: 0.5 is 16383.5 and becomes
  // 16384.
  const std::vector<Case> cases = {
      {"16-bit stereo", 1, 2, 16, {0x34, 0x12, 0x00, 0x80, 0xFF, 0x7F, 0x01, 0x00}, {0x1234, -32768, 32767, 1}},
      {"8-bit mono", 1, 1, 8, {128, 255, 0}, {0, 127 * 256, -128 * 256}},
      {"24-bit mono", 1, 1, 24, {0xAA, 0x34, 0x12, 0x00, 0x00, 0x80}, {0x1234, -32768}},
      {"float mono", 3, 1, 32, floats, {16384, -32767}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    auto clip = AudioClip::Decode(Wav(c.format, c.channels, 22050, c.bits, c.data), "clip", &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), static_cast<int>(c.channels));
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->data(), c.expected);
    // samples() counts frames, not single values: the stereo case has four values and two samples.
    EXPECT_EQ(clip->samples(), static_cast<int>(c.expected.size() / c.channels));
  }
}

TEST(AudioClip, BrokenFilesGiveAReasonAndNoClip) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  };
  auto noData = Wav(1, 1, 8000, 16, {});
  // With no sample bytes, the file ends in the data chunk's tag and size, 4 bytes each.
  noData.resize(noData.size() - 8);  // drop the data chunk's header
  auto truncatedFormat = Wav(1, 1, 8000, 16, {1, 2});
  // The RIFF header takes 12 bytes and the format chunk's tag and size 8, so the cut falls just
  // before the 16 bytes that chunk promises.
  truncatedFormat.resize(20);
  const std::vector<Case> cases = {
      {"empty", {}, "neither WAV nor Ogg Vorbis"},
      {"text", {'h', 'e', 'l', 'l', 'o'}, "neither WAV nor Ogg Vorbis"},
      {"12-bit", Wav(1, 1, 8000, 12, {1, 2}), "unsupported sample coding"},
      {"six channels", Wav(1, 6, 8000, 16, std::vector<std::uint8_t>(12)), "6 channels"},
      {"no sample rate", Wav(1, 1, 0, 16, {1, 2}), "no sample rate"},
      {"no data chunk", noData, "no data chunk"},
      {"cut in the format", truncatedFormat, "broken format chunk"},
      {"not vorbis inside Ogg", {'O', 'g', 'g', 'S', 0, 0, 0, 0}, "Ogg Vorbis"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(AudioClip::Decode(c.bytes, "clip", &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(AudioClip, ATruncatedDataChunkKeepsTheWholeFrames) {
  auto bytes = Wav(1, 2, 8000, 16, {1, 0, 2, 0, 3, 0, 4, 0});
  // Five of the eight data bytes stay, though the chunk still claims eight: one whole frame of 4
  // bytes and a stray one, which must not become a sample.
  bytes.resize(bytes.size() - 3);  // the second frame is cut
  std::string error;
  auto clip = AudioClip::Decode(bytes, "cut", &error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->data(), (std::vector<std::int16_t>{1, 2}));
}

TEST(AudioClip, UnreadableFilesAreLoggedNotFatal) {
  LogCapture log;
  EXPECT_FALSE(AudioClip::LoadFile("/nonexistent/sound.wav"));
  EXPECT_TRUE(log.Contains("cannot be opened"));
  const auto junk = std::filesystem::temp_directory_path() / "orbwander-junk-sound.wav";
  // The temporary stream closes at the end of this statement, so the bytes are on disk before
  // LoadFile reads them. They have the RIFF and WAVE marks but no valid chunk.
  std::ofstream(junk) << "RIFF....WAVEjunk";
  EXPECT_FALSE(AudioClip::LoadFile(junk));
  EXPECT_TRUE(log.Contains("cannot be read"));
  std::filesystem::remove(junk);
}

}  // namespace
}  // namespace engine::test

#include "OggWriter.h"

namespace engine::test {
namespace {

TEST(AudioClip, DecodesOggVorbis) {
  struct Case {
    int channels, rate;
  };
  for (const Case c : {Case{1, 22050}, Case{2, 44100}}) {
    SCOPED_TRACE(c.channels);
    const auto file =
        std::filesystem::temp_directory_path() / ("orbwander-tone-" + std::to_string(c.channels) + ".ogg");
    const std::string error = WriteOggTone(file, c.channels, c.rate, 441.0f, 0.5f);
    ASSERT_TRUE(error.empty()) << error;
    auto clip = AudioClip::LoadFile(file);
    // Removed before the checks, so a failing one leaves no file behind.
    std::filesystem::remove(file);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->frequency(), c.rate);
    EXPECT_NEAR(clip->length(), 0.5f, 0.03f);
    // The tone comes back: count upward zero crossings of the first channel.
    int crossings = 0;
    const auto& d = clip->data();
    const auto step = static_cast<std::size_t>(c.channels);
    // Stepping by the channel count compares a sample with the one before it in the same channel.
    // Half a second of 441 Hz gives about 220 crossings.
    for (std::size_t i = step; i < d.size(); i += step) crossings += d[i - step] < 0 && d[i] >= 0 ? 1 : 0;
    EXPECT_NEAR(crossings / clip->length(), 441.0f, 10.0f);
  }
}

}  // namespace
}  // namespace engine::test
