// The guide's encoder, read back through the engine's decoder: colours, order, sizes and
// repeatability, and the errors it must report.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "ClipEncoder.h"
#include "engine/video/VideoDecoder.h"

namespace orbwander::tools {
namespace {

// Both sides are multiples of 16, so the picture fills whole macroblocks, and at 20 pictures a
// second each lasts 50 ms, a whole number of Matroska's usual millisecond ticks.
constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kFps = 20;

struct Rgb {
  int r, g, b;
};

// Solid pictures in a row: each colour is one frame.
const Rgb kColours[] = {{255, 255, 255}, {0, 0, 0}, {230, 30, 30}, {30, 200, 40}, {40, 60, 220}, {255, 200, 64}};

std::vector<std::uint8_t> Solid(const Rgb& c) {
  std::vector<std::uint8_t> rgb(kWidth * kHeight * 3);
  for (std::size_t i = 0; i < rgb.size(); i += 3) {
    rgb[i] = static_cast<std::uint8_t>(c.r);
    rgb[i + 1] = static_cast<std::uint8_t>(c.g);
    rgb[i + 2] = static_cast<std::uint8_t>(c.b);
  }
  return rgb;
}

// A file that cannot be opened gives an empty string, so callers must check for that before
// comparing.
std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Encoder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folder.
    folder_ = std::filesystem::temp_directory_path() / ("orbwander-clip-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path Write(const std::string& name) {
    const std::filesystem::path file = folder_ / name;
    // Quantiser 2 keeps the colour error small, and a key frame is due at least every third
    // picture, so the six colours span more than one group.
    ClipEncoder encoder(file, kWidth, kHeight, kFps, 2, 3);
    for (const Rgb& c : kColours) encoder.Add(Solid(c));
    encoder.Finish();
    return file;
  }

  std::filesystem::path folder_;
};

TEST_F(Encoder, EveryPictureComesBackInOrderWithItsColour) {
  engine::VideoDecoder decoder;
  ASSERT_TRUE(decoder.Open(Write("colours.mkv"))) << decoder.error();
  EXPECT_EQ(decoder.width(), kWidth);
  EXPECT_EQ(decoder.height(), kHeight);
  EXPECT_NEAR(decoder.frameDuration(), 1.0 / kFps, 1e-6);
  engine::VideoFrame frame;
  std::size_t count = 0;
  while (decoder.Next(frame)) {
    // Stops before kColours is read past its end, should the decoder return too many pictures.
    ASSERT_LT(count, std::size(kColours));
    SCOPED_TRACE(count);
    EXPECT_NEAR(frame.time, static_cast<double>(count) / kFps, 1e-3);
    // The middle pixel, away from any edge effects; 4:2:0 and the quantiser allow a little.
    const std::uint8_t* p = frame.rgba.data() + ((kHeight / 2) * kWidth + kWidth / 2) * 4;
    const Rgb& want = kColours[count];
    EXPECT_NEAR(p[0], want.r, 6);
    EXPECT_NEAR(p[1], want.g, 6);
    EXPECT_NEAR(p[2], want.b, 6);
    ++count;
  }
  // The loop ends whenever Next returns false, so only an empty error together with the full count
  // shows that the clip was read to its end.
  EXPECT_TRUE(decoder.error().empty()) << decoder.error();
  EXPECT_EQ(count, std::size(kColours));
}

TEST_F(Encoder, TheSamePicturesGiveTheSameBytes) {
  const std::string first = Bytes(Write("a.mkv"));
  const std::string second = Bytes(Write("b.mkv"));
  // Two unreadable files would compare equal, so an empty result must fail first. The comparison
  // below is a plain bool to keep binary data out of the failure message.
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(first == second) << "two runs differ: " << first.size() << " and " << second.size() << " bytes";
}

TEST_F(Encoder, ReportsWhatItCannotDo) {
  EXPECT_THROW(ClipEncoder(folder_ / "missing" / "clip.mkv", kWidth, kHeight, kFps, 2, 3), std::runtime_error);
  ClipEncoder encoder(folder_ / "short.mkv", kWidth, kHeight, kFps, 2, 3);
  // A picture here needs 64 * 48 * 3 = 9216 bytes. The size is checked before anything is changed,
  // so the same encoder goes on to take a proper picture and finish.
  EXPECT_THROW(encoder.Add(std::vector<std::uint8_t>(10)), std::runtime_error);
  encoder.Add(Solid(kColours[0]));
  encoder.Finish();
  EXPECT_THROW(encoder.Add(Solid(kColours[0])), std::runtime_error);
}

}  // namespace
}  // namespace orbwander::tools
