#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "UiTestEnv.h"
#include "core/GameState.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "engine_video/ClipWriter.h"
#include "ui/BackGroundMusic.h"
#include "ui/InfoFpsText.h"
#include "ui/Video.h"

namespace orbwander::test {
namespace {

using engine::GameObject;

// ---- frame-rate text ----

TEST(InfoFpsTextFormat, RoundsHalvesToEvenAndRefusesWhatIsNoInt32) {
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const struct {
    double fps;
    std::optional<std::string> shown;
  } cases[] = {
      {60.4, "fps:60"},
      {61.5, "fps:62"},
      {60.5, "fps:60"},
      {59.5, "fps:60"},
      {60.6, "fps:61"},
      {0.4, "fps:0"},
      {-2.5, "fps:-2"},
      {2147483647.0, "fps:2147483647"},
      {2147483647.5, std::nullopt},  // rounds to 2^31
      {-2147483648.0, "fps:-2147483648"},
      {-2147483649.0, std::nullopt},
      {1e12, std::nullopt},
      {kNan, std::nullopt},
      {kInf, std::nullopt},
      {-kInf, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InfoFpsText::Format(c.fps), c.shown) << "fps " << c.fps;
  }
}

class InfoFps : public UiTest {
 protected:
  InfoFps() {
    gs = GameState::Instance();
    gs->enabled = false;  // the test sets the measured figure itself
    GameObject* object = GameObject::Create("FpsText");
    label = object->AddComponent<engine::Text>();
    label->text = "initial";
    widget = object->AddComponent<InfoFpsText>();
  }
  GameState* gs = nullptr;
  engine::Text* label = nullptr;
  InfoFpsText* widget = nullptr;
};

TEST_F(InfoFps, UpdatesOnRealTimeAtMostOnceASecondAndKeepsTheTextForNonNumbers) {
  gs->fps = 60.4;
  Frames(2, 0.5);  // 1 s since start-up: not more than a second yet
  EXPECT_EQ(label->text, "initial");
  EXPECT_EQ(widget->lasttime, 0);
  EXPECT_EQ(widget->text.get(), label);  // its own object's text

  Frames(1, 0.5);
  EXPECT_EQ(label->text, "fps:60");
  EXPECT_DOUBLE_EQ(widget->lasttime, 1.5);

  gs->fps = 61.5;
  Frames(1, 0.5);  // half a second later
  EXPECT_EQ(label->text, "fps:60");
  engine::Time::SetTimeScale(0);  // real time goes on while the game stands still
  Frames(1, 0.6);
  EXPECT_EQ(label->text, "fps:62");

  gs->fps = std::numeric_limits<double>::infinity();
  Frames(1, 1.1);
  EXPECT_EQ(label->text, "fps:62");
  EXPECT_DOUBLE_EQ(widget->lasttime, 3.7);  // moved on all the same
  gs->fps = 70;
  Frames(1, 0.5);
  EXPECT_EQ(label->text, "fps:62");
  Frames(1, 0.6);
  EXPECT_EQ(label->text, "fps:70");
}

TEST_F(InfoFps, WithoutATextWidgetNothingFails) {
  GameObject* bare = GameObject::Create("BareFps");
  auto* lonely = bare->AddComponent<InfoFpsText>();
  gs->fps = 30;
  Frames(3, 0.6);
  EXPECT_FALSE(lonely->text);
  EXPECT_GT(lonely->lasttime, 1.0);
  EXPECT_EQ(label->text, "fps:30");
}

// ---- background music ----

class Music : public UiTest {
 protected:
  static constexpr int kRate = 8000;
  static constexpr int kSeconds = 4;

  Music() {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(kRate * kSeconds));
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(i % 2 ? 12000 : -12000);
    clip = engine::AudioClip::FromSamples(std::move(samples), 1, kRate, "music");
  }

  BackGroundMusic* MakeMusic() {
    GameObject* object = GameObject::Create("Music");
    source = object->AddComponent<engine::AudioSource>();
    auto* music = object->AddComponent<BackGroundMusic>();
    music->backMusic = clip;
    return music;
  }

  // Loudest sample of the next `seconds` of output.
  float Render(double seconds) {
    const auto mix = world.GetSubsystem<engine::AudioSystem>().RenderSamples(
        static_cast<int>(seconds * engine::AudioSystem::kSilentSampleRate));
    float peak = 0;
    for (float s : mix) peak = std::max(peak, std::abs(s));
    return peak;
  }

  std::shared_ptr<engine::AudioClip> clip;
  engine::AudioSource* source = nullptr;
};

TEST_F(Music, PlaysMutedWhileTheSettingIsOffAndBecomesAudibleWhereTheTrackHasGot) {
  ASSERT_TRUE(clip);
  GameState* gs = GameState::Instance();
  gs->setMusic(false);
  BackGroundMusic* music = MakeMusic();
  Frames(1);
  ASSERT_TRUE(world.GetSubsystem<engine::AudioSystem>().available());
  EXPECT_EQ(music->gameState.get(), gs);
  EXPECT_EQ(source->clip, clip);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(source->mute);
  EXPECT_EQ(Render(1.0), 0.0f);
  EXPECT_NEAR(source->time(), 1.0f, 0.05f);

  gs->setMusic(true);
  Frames(1);
  EXPECT_FALSE(source->mute);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_GT(Render(0.5), 0.1f);
  EXPECT_NEAR(source->time(), 1.5f, 0.05f);  // went on, not restarted

  gs->setMusic(false);
  Frames(1);
  EXPECT_TRUE(source->mute);
  EXPECT_TRUE(source->isPlaying());
  Render(0.05);  // the mixer fades a gain change in over a few milliseconds
  EXPECT_EQ(Render(0.25), 0.0f);
}

TEST_F(Music, WithoutAnAudioSourceItLogsAndNothingFails) {
  engine::LogCapture log;
  GameObject* object = GameObject::Create("Silent");
  auto* music = object->AddComponent<BackGroundMusic>();
  music->backMusic = clip;
  Frames(3);
  EXPECT_FALSE(music->fxSound);
  EXPECT_TRUE(log.Contains("no audio source"));
}

// ---- guide video ----

constexpr int kClipWidth = 32;
constexpr int kClipHeight = 16;
constexpr int kClipFrames = 50;
constexpr int kClipFps = 25;

class GuideVideo : public UiTest {
 protected:
  static void SetUpTestSuite() {
    clipPath = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                         ("orbwander-guide-" + std::to_string(getpid()) + ".mkv"));
    const std::string error = engine::test::WriteTestClip(*clipPath, kClipWidth, kClipHeight, kClipFrames, kClipFps);
    ASSERT_TRUE(error.empty()) << error;
  }
  static void TearDownTestSuite() {
    std::filesystem::remove(*clipPath);
    delete clipPath;
    clipPath = nullptr;
  }

  GuideVideo() {
    GameObject* panel = GameObject::Create("VideoGuide");
    image = panel->AddComponent<engine::RawImage>();
    player = panel->AddComponent<engine::VideoPlayer>();
    player->url = clipPath->string();
    video = panel->AddComponent<Video>();
    video->rawImage = image;
    video->videoPlayer = player;
  }

  // Zero-time frames until the decoding thread has caught up.
  bool UntilPrepared() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!player->isPrepared()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      world.RunFrame(0);
    }
    return true;
  }

  static std::filesystem::path* clipPath;
  engine::RawImage* image = nullptr;
  engine::VideoPlayer* player = nullptr;
  Video* video = nullptr;
};
std::filesystem::path* GuideVideo::clipPath = nullptr;

TEST_F(GuideVideo, PreparesWithTimeRunningForOneSecondThenShowsAndFreezesTheGame) {
  engine::Time::SetTimeScale(0);
  Frames(1);
  video->Play();
  EXPECT_EQ(image->color, engine::Vector4(1, 1, 1, 0));
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_FALSE(player->isPlaying());

  // The wait is one second of game time whether the clip gets ready sooner or not.
  for (int i = 0; i < 55; ++i) {
    world.RunFrame(kFrame);
    ASSERT_EQ(engine::Time::timeScale(), 1.0f) << "frame " << i;
    ASSERT_EQ(image->color.w, 0.0f) << "frame " << i;
  }
  const int more = FramesUntil([&] { return engine::Time::timeScale() == 0.0f; }, 10);
  ASSERT_GT(more, 0);
  EXPECT_EQ(image->texture, player->texture());
  EXPECT_EQ(image->color, engine::Vector4(1, 1, 1, 1));
  EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::kNeverSleep);
  ASSERT_TRUE(UntilPrepared());
  Frames(1);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_TRUE(engine::ScreenSleep::keptAwake());
  Frames(30);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);  // stays frozen while the video runs
}

TEST_F(GuideVideo, APreparedPlayerPlaysAtOnceAndIsVisible) {
  player->Prepare();
  ASSERT_TRUE(UntilPrepared());
  image->color = engine::Vector4(0.2f, 0.2f, 0.2f, 0.5f);
  engine::Time::SetTimeScale(1);
  video->Play();
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_EQ(image->texture, player->texture());
  EXPECT_EQ(image->color, engine::Vector4(1, 1, 1, 1));
  EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::kNeverSleep);

  // Hidden and opened again (the player keeps its preparation): visible at once once more.
  player->Stop();
  video->gameObject().SetActive(false);
  Frames(2);
  video->gameObject().SetActive(true);
  engine::Time::SetTimeScale(1);
  video->Play();
  EXPECT_TRUE(player->isPlaying());
  EXPECT_EQ(image->color.w, 1.0f);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

TEST_F(GuideVideo, WithoutAPlayerItLogsAndLeavesTheGameAlone) {
  engine::LogCapture log;
  video->videoPlayer = nullptr;
  engine::Time::SetTimeScale(0);
  video->Play();
  Frames(70);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_TRUE(log.Contains("no video player"));
}

}  // namespace
}  // namespace orbwander::test
