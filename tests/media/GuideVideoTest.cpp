// The committed guide video, found and played the way the game's video panel does it.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoPlayer.h"

namespace {

constexpr const char* kGuide = "video/guide";
constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr double kShortest = 15.0;  // seconds
constexpr double kLongest = 25.0;
constexpr std::uintmax_t kLargestFile = 2 * 1024 * 1024;

// The spread of the green channel: a flat picture (a black or a single-colour frame) has none.
double Spread(const std::vector<std::uint8_t>& rgba) {
  double sum = 0, squares = 0;
  const std::size_t n = rgba.size() / 4;
  for (std::size_t i = 0; i < n; ++i) {
    const double g = rgba[i * 4 + 1];
    sum += g;
    squares += g * g;
  }
  const double mean = sum / static_cast<double>(n);
  return std::sqrt(std::max(0.0, squares / static_cast<double>(n) - mean * mean));
}

// The mean difference per channel between two pictures of one size.
double Difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return -1;
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) sum += std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
  return sum / static_cast<double>(a.size());
}

std::optional<std::filesystem::path> GuideFile() {
  return engine::Resources::FindFile(kGuide, {".mp4", ".webm", ".ogv", ".mkv", ".avi"});
}

TEST(GuideVideo, IsPackagedSmallAndDecodesFromStartToEnd) {
  const auto file = GuideFile();
  ASSERT_TRUE(file) << "no " << kGuide << " under " << engine::Resources::Root();
  EXPECT_LT(std::filesystem::file_size(*file), kLargestFile);

  engine::VideoDecoder decoder;
  ASSERT_TRUE(decoder.Open(*file)) << decoder.error();
  EXPECT_EQ(decoder.width(), kWidth);
  EXPECT_EQ(decoder.height(), kHeight);
  const double fps = 1.0 / decoder.frameDuration();
  EXPECT_GE(fps, 15.0 - 1e-6);
  EXPECT_LE(fps, 30.0 + 1e-6);

  std::vector<engine::VideoFrame> kept;  // the first frame and one every five seconds
  engine::VideoFrame frame;
  double last = -1;
  int count = 0;
  while (decoder.Next(frame)) {
    ASSERT_EQ(frame.width, kWidth);
    ASSERT_EQ(frame.height, kHeight);
    ASSERT_GT(frame.time, last) << "frame " << count << " is out of order";
    last = frame.time;
    if (kept.empty() || frame.time >= 5.0 * static_cast<double>(kept.size())) kept.push_back(frame);
    ++count;
  }
  EXPECT_TRUE(decoder.error().empty()) << decoder.error();
  const double length = count * decoder.frameDuration();
  EXPECT_GE(length, kShortest);
  EXPECT_LE(length, kLongest);
  EXPECT_NEAR(last + decoder.frameDuration(), length, 2 * decoder.frameDuration());

  // Every sampled moment is a real picture, and the guide does not stand still.
  ASSERT_GE(kept.size(), 4u);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    SCOPED_TRACE(kept[i].time);
    EXPECT_GT(Spread(kept[i].rgba), 12.0);
    if (i > 0) {
      EXPECT_GT(Difference(kept[i].rgba, kept[i - 1].rgba), 4.0);
    }
  }
}

class GuidePlayer : public ::testing::Test {
 protected:
  // Frames that take no time until `done` holds: the decoding thread catches up meanwhile.
  bool Until(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      world.RunFrame(0);
    }
    return true;
  }

  engine::World world;
};

TEST_F(GuidePlayer, ShowsTheTitleOncePreparedThenMovesOnInRealTime) {
  engine::GameObject* panel = engine::GameObject::Create("videoGuideUI");
  auto* player = panel->AddComponent<engine::VideoPlayer>();
  player->url = kGuide;  // a resource path, as the scene configures it
  player->Prepare();
  ASSERT_TRUE(Until([&] { return player->isPrepared() || !player->error().empty(); }));
  ASSERT_TRUE(player->error().empty()) << player->error();
  ASSERT_EQ(player->width(), kWidth);
  ASSERT_EQ(player->height(), kHeight);
  const std::vector<std::uint8_t> first = player->texture()->pixels();
  ASSERT_EQ(first.size(), static_cast<std::size_t>(kWidth * kHeight * 4));
  EXPECT_GT(Spread(first), 12.0) << "the first picture is flat";

  // The pictures due ten seconds in (the four ways to steer), straight from the decoder: the
  // last one at or before that time, and the one before it should the clock land a hair short.
  constexpr double kAt = 10.0;
  const auto file = GuideFile();
  ASSERT_TRUE(file);
  engine::VideoDecoder decoder;
  ASSERT_TRUE(decoder.Open(*file)) << decoder.error();
  std::vector<std::vector<std::uint8_t>> due;
  engine::VideoFrame frame;
  while (decoder.Next(frame) && frame.time <= kAt + 1e-6) {
    if (frame.time > kAt - 1.5 * decoder.frameDuration()) due.push_back(frame.rgba);
  }
  ASSERT_FALSE(due.empty());
  for (const auto& picture : due)
    EXPECT_GT(Difference(picture, first), 8.0) << "the clip stands still until " << kAt << " s";
  auto showingDue = [&] {
    for (const auto& picture : due) {
      if (Difference(player->texture()->pixels(), picture) < 0.5) return true;
    }
    return false;
  };

  player->Play();
  for (int i = 0; i < 40; ++i) world.RunFrame(0.25);  // ten seconds of real time, in long frames
  EXPECT_NEAR(player->time(), kAt, 1e-3);
  ASSERT_TRUE(Until(showingDue)) << "not showing the picture due at " << player->time() << " s";
  EXPECT_TRUE(player->isPlaying());
  EXPECT_GT(Spread(player->texture()->pixels()), 12.0);
}

}  // namespace
