/*
 * Checks decoding and playback against a clip in which every picture shows its own index. The
 * decoder tests read the clip directly; the player tests step a World by hand and read the frame
 * number off the player's texture. With a decoding thread, a step of one frame time is followed by
 * Until, which runs frames of zero length until the picture arrives, so the clip's clock moves
 * only by the timed steps. Decoding inline needs no such wait.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <unistd.h>
#include <vector>

#include "ClipWriter.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/video/ScreenSleep.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoPlayer.h"
#include "engine/video/VideoStream.h"

namespace engine::test {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
// Twelve bars of 4 pixels take 48 columns, so the last one (x 44..47) still fits in the width of
// 64.
constexpr int kFrames = 12;
constexpr int kFps = 25;
constexpr double kFrameTime = 1.0 / kFps;

// The clip is written once per suite, not per test. Player inherits these static functions, so its
// own suite writes the file again and removes it afterwards.
class Video : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id keeps test processes that run at the same time from sharing a file.
    clip = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                     ("orbwander-video-" + std::to_string(getpid()) + ".mkv"));
    const std::string error = WriteTestClip(*clip, kWidth, kHeight, kFrames, kFps);
    ASSERT_TRUE(error.empty()) << error;
  }
  static void TearDownTestSuite() {
    std::filesystem::remove(*clip);
    delete clip;
  }
  static std::filesystem::path* clip;
};
std::filesystem::path* Video::clip = nullptr;

// Any column of a bar gives the same index: 12 to 15 all divide to 3.
int Bar(const std::vector<std::uint8_t>& rgba) { return BarColumn(rgba.data(), kWidth, kHeight) / 4; }

// The mean green of the picture's top and bottom halves.
std::pair<double, double> Halves(const VideoFrame& f) {
  // These are sums; both halves cover 24 rows of the same columns, so they compare as means would.
  // Starting at x = 40 leaves out the bars of frames 0 to 9, and the bars of frames 10 and 11 add
  // alike to both halves.
  double top = 0, bottom = 0;
  for (int y = 0; y < f.height; ++y) {
    for (int x = 40; x < f.width; ++x) (y < f.height / 2 ? top : bottom) += f.rgba[(y * f.width + x) * 4 + 1];
  }
  return {top, bottom};
}

TEST_F(Video, DecoderGivesEveryFrameAtItsSizeInOrder) {
  VideoDecoder decoder;
  ASSERT_TRUE(decoder.Open(*clip)) << decoder.error();
  EXPECT_EQ(decoder.width(), kWidth);
  EXPECT_EQ(decoder.height(), kHeight);
  EXPECT_NEAR(decoder.frameDuration(), kFrameTime, 1e-6);
  std::vector<VideoFrame> frames;
  VideoFrame f;
  while (decoder.Next(f)) frames.push_back(f);
  // Next returns false both at the end and on failure; an empty error tells that it was the end.
  EXPECT_TRUE(decoder.error().empty()) << decoder.error();
  ASSERT_EQ(frames.size(), static_cast<std::size_t>(kFrames));
  for (int i = 0; i < kFrames; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(frames[i].width, kWidth);
    EXPECT_EQ(frames[i].height, kHeight);
    EXPECT_EQ(frames[i].rgba.size(), static_cast<std::size_t>(kWidth * kHeight * 4));
    EXPECT_NEAR(frames[i].time, i * kFrameTime, 1e-3);
    EXPECT_EQ(Bar(frames[i].rgba), i);
    const auto [top, bottom] = Halves(frames[i]);
    EXPECT_GT(top, bottom * 1.5);  // rows come from the top
  }
  // The decoder has just run to its end, so this also shows that it can start over from there.
  ASSERT_TRUE(decoder.Rewind());
  ASSERT_TRUE(decoder.Next(f));
  EXPECT_EQ(Bar(f.rgba), 0);
  EXPECT_NEAR(f.time, 0, 1e-3);
}

TEST_F(Video, DecoderRefusesWhatIsNoVideo) {
  const auto junk = std::filesystem::temp_directory_path() / ("orbwander-junk-" + std::to_string(getpid()) + ".mkv");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // decoder opens the file.
  std::ofstream(junk) << "this is not a video at all";
  for (const auto& path : {std::filesystem::path("/nonexistent/guide.mp4"), junk}) {
    SCOPED_TRACE(path.string());
    VideoDecoder decoder;
    EXPECT_FALSE(decoder.Open(path));
    EXPECT_FALSE(decoder.error().empty());
    VideoFrame f;
    // Asking for a frame after a failed Open must simply return false.
    EXPECT_FALSE(decoder.Next(f));
  }
  std::filesystem::remove(junk);
}

class Player : public Video {
 protected:
  void SetUp() override {
    ScreenSleep::SetHook([this](bool awake) { sleepCalls.push_back(awake); });
    object = GameObject::Create("VideoGuide");
    player = object->AddComponent<VideoPlayer>();
    player->url = clip->string();
    player->loopPointReached.AddListener([this] { ++ends; });
  }
  void TearDown() override {
    // The hook captures this fixture and is set through a static function, so it must be gone
    // before the fixture is destroyed. The sleep setting is put back for the next test.
    ScreenSleep::SetHook(nullptr);
    Screen::SetSleepTimeout(Screen::kSystemSetting);
  }

  // Runs frames that take no time until `done` holds: the decoding thread catches up.
  bool Until(const std::function<bool()>& done) {
    // A real-time limit, so a decoder that never delivers fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      world.RunFrame(0);
    }
    return true;
  }
  // Reads kWidth x kHeight pixels, so call it only once the player is prepared; before that the
  // texture is just 1 pixel wide.
  int Shown() const { return Bar(player->texture()->pixels()); }

  World world;
  GameObject* object = nullptr;
  VideoPlayer* player = nullptr;
  std::vector<bool> sleepCalls;
  int ends = 0;
};

TEST_F(Player, PreparesInTheBackgroundThenShowsEveryFrameOnRealTime) {
  EXPECT_EQ(player->texture()->width(), 1);
  player->Prepare();
  // No frame has run since Prepare, so the player must still report unprepared, however fast the
  // thread was.
  EXPECT_FALSE(player->isPrepared());
  ASSERT_TRUE(Until([&] { return player->isPrepared(); }));
  EXPECT_EQ(player->width(), kWidth);
  EXPECT_EQ(player->texture()->width(), kWidth);
  EXPECT_EQ(player->texture()->height(), kHeight);
  EXPECT_EQ(Shown(), 0);
  EXPECT_FALSE(player->isPlaying());

  Time::SetTimeScale(0);  // the game stands still behind the video
  player->Play();
  std::vector<int> shown;
  for (int i = 1; i < kFrames; ++i) {
    // One step makes exactly the next picture due, and the wait below adds no clip time, so each
    // index can be checked in turn.
    world.RunFrame(kFrameTime);
    ASSERT_TRUE(Until([&] { return Shown() == i; })) << "frame " << i << " never shown; showing " << Shown();
    shown.push_back(Shown());
    EXPECT_TRUE(player->isPlaying());
  }
  EXPECT_EQ(shown.size(), static_cast<std::size_t>(kFrames - 1));
  // The twelfth step brings the time to 12 x 0.04 = 0.48 s, the end of the last picture.
  world.RunFrame(kFrameTime);
  ASSERT_TRUE(Until([&] { return !player->isPlaying(); }));
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(Shown(), kFrames - 1);  // the last picture stays

  // Played again, it starts from the first frame.
  player->Play();
  // One millisecond starts the replay but stays well within the first picture's 40.
  world.RunFrame(0.001);
  EXPECT_TRUE(Until([&] { return Shown() == 0; }));
}

TEST_F(Player, ALoopingClipWrapsToItsStart) {
  player->isLooping = true;
  player->Play();  // prepares first
  ASSERT_TRUE(Until([&] { return player->isPrepared(); }));
  // 26 steps pass the end twice: step 12 shows picture 0 again, so does step 24, and step 26 shows
  // picture 2.
  for (int i = 1; i < kFrames * 2 + 3; ++i) {
    world.RunFrame(kFrameTime);
    ASSERT_TRUE(Until([&] { return Shown() == i % kFrames; })) << "frame " << i << "; showing " << Shown();
  }
  EXPECT_TRUE(player->isPlaying());
  // Wrapping round does not raise loopPointReached.
  EXPECT_EQ(ends, 0);
  // The time restarts with each round: of 26 x 0.04 = 1.04 s, two rounds take 0.96, which leaves
  // about 0.08.
  EXPECT_LT(player->time(), kFrameTime * 4);
}

TEST_F(Player, PauseHoldsStopRewinds) {
  player->Play();
  ASSERT_TRUE(Until([&] { return player->isPrepared(); }));
  for (int i = 1; i <= 3; ++i) {
    world.RunFrame(kFrameTime);
    ASSERT_TRUE(Until([&] { return Shown() == i; }));
  }
  player->Pause();
  EXPECT_FALSE(player->isPlaying());
  // Five frame times pass while paused; they must neither change the picture nor be caught up on
  // later, so resuming leads to picture 4.
  for (int i = 0; i < 5; ++i) world.RunFrame(kFrameTime);
  EXPECT_EQ(Shown(), 3);
  player->Play();  // resumes
  world.RunFrame(kFrameTime);
  ASSERT_TRUE(Until([&] { return Shown() == 4; }));
  player->Stop();
  EXPECT_EQ(player->time(), 0);
  // Stop goes back to time zero but keeps the clip prepared.
  EXPECT_TRUE(player->isPrepared());
  player->Play();
  world.RunFrame(0.001);
  EXPECT_TRUE(Until([&] { return Shown() == 0; }));
}

// Without threads (the browser's build) the player decodes on the main thread: ready the
// frame after Prepare, and every picture on screen in the frame it is due, with no waiting;
// the end, a replay and looping behave as with the thread.
TEST_F(Player, DecodingInlineShowsEachPictureInTheFrameItIsDue) {
  // The player component already exists, but it has not been asked to prepare yet, so the new
  // default still applies to it.
  VideoStream::SetDefaultDecodingForTesting(VideoStream::Decoding::Inline);
  struct Restore {
    // Runs even when a failed ASSERT leaves the test early, so later tests get the normal default
    // back.
    ~Restore() { VideoStream::SetDefaultDecodingForTesting(std::nullopt); }
  } restore;
  player->Play();
  // A single frame of zero length must be enough to prepare the clip and show its first picture.
  world.RunFrame(0);
  ASSERT_TRUE(player->isPrepared()) << player->error();
  EXPECT_EQ(Shown(), 0);
  for (int i = 1; i < kFrames; ++i) {
    world.RunFrame(kFrameTime);
    EXPECT_EQ(Shown(), i);
  }
  world.RunFrame(kFrameTime);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(Shown(), kFrames - 1);

  player->Play();
  world.RunFrame(0.001);
  EXPECT_EQ(Shown(), 0) << "played again from the start";
  player->isLooping = true;
  for (int i = 1; i < kFrames * 2 + 3; ++i) {
    world.RunFrame(kFrameTime);
    EXPECT_EQ(Shown(), i % kFrames) << i;
  }
  // The one end counted is that of the first run; the looping rounds added none.
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(player->isPlaying());
}

TEST_F(Player, AMissingClipIsLoggedAndNeverPlays) {
  // Capturing starts before Play, so that the message about the missing clip is caught.
  LogCapture log;
  player->url = "Video/nonexistent-guide";
  player->Play();
  for (int i = 0; i < 3; ++i) world.RunFrame(kFrameTime);
  EXPECT_FALSE(player->isPrepared());
  EXPECT_FALSE(player->isPlaying());
  EXPECT_FALSE(player->error().empty());
  EXPECT_TRUE(log.Contains("nonexistent-guide"));
  EXPECT_EQ(player->texture()->width(), 1);
}

TEST_F(Player, TheScreenStaysAwakeOnlyWhileAVideoPlaysOrTheGameAsks) {
  world.RunFrame(kFrameTime);
  // The first frame reports the initial state even though nothing has changed.
  EXPECT_EQ(sleepCalls, (std::vector<bool>{false}));
  player->Play();
  ASSERT_TRUE(Until([&] { return player->isPrepared(); }));
  world.RunFrame(kFrameTime);
  EXPECT_TRUE(ScreenSleep::keptAwake());
  player->Pause();
  world.RunFrame(kFrameTime);
  EXPECT_FALSE(ScreenSleep::keptAwake());
  Screen::SetSleepTimeout(Screen::kNeverSleep);
  world.RunFrame(kFrameTime);
  EXPECT_TRUE(ScreenSleep::keptAwake());
  Screen::SetSleepTimeout(Screen::kSystemSetting);
  player->Play();
  // No frame runs between Play and hiding the object, so the screen is never reported awake for
  // this second Play.
  object->SetActive(false);  // the guide's panel is hidden: its video no longer plays
  world.RunFrame(kFrameTime);
  EXPECT_FALSE(ScreenSleep::keptAwake());
  // The hook is called on changes only, not every frame: idle, playing, paused, kept awake by the
  // setting, and hidden.
  EXPECT_EQ(sleepCalls, (std::vector<bool>{false, true, false, true, false}));
}

}  // namespace
}  // namespace engine::test
