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
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Config.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "engine_video/ClipWriter.h"
#include "ui/BackGroundMusic.h"
#include "ui/ActionKeys.h"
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
    InfoFpsText::ForgetShown();
    engine::Config::Global().Clear();
    gs = GameState::Instance();
    gs->enabled = false;  // the game state's own figure is set by the test
    GameObject* object = GameObject::Create("FpsText");
    label = object->AddComponent<engine::Text>();
    label->text = "initial";
    widget = object->AddComponent<InfoFpsText>();
  }
  ~InfoFps() override {
    InfoFpsText::ForgetShown();
    engine::Config::Global().Clear();
  }
  GameState* gs = nullptr;
  engine::Text* label = nullptr;
  InfoFpsText* widget = nullptr;
};

// The figure is the frames drawn over the real time they took, whatever the time scale and
// whatever the game state's own (scaled) average says.
TEST_F(InfoFps, ShowsTheFramesOverTheRealTimeOnceASecondAlsoWhilePaused) {
  // Frames of `seconds` until the next update; the figure it wrote.
  const auto nextFigure = [&](double seconds) {
    const double before = widget->lasttime;
    EXPECT_GT(FramesUntil([&] { return widget->lasttime != before; }, 200, seconds), 0);
    const std::string prefix = InfoFpsText::kPrefix;
    EXPECT_EQ(label->text.rfind(prefix, 0), 0u) << label->text;
    return std::stod(label->text.substr(prefix.size()));
  };
  gs->fps = 23943321;    // what the scaled average reads once the game stands still
  Frames(30, 1.0 / 30);  // 1 s since start-up: not more than a second yet
  EXPECT_EQ(label->text, "initial");
  EXPECT_EQ(widget->lasttime, 0);
  EXPECT_EQ(widget->text.get(), label);  // its own object's text
  EXPECT_NEAR(nextFigure(1.0 / 30), 30, 1);

  engine::Time::SetTimeScale(0);  // paused: real time goes on, and so do the frames
  const double updated = widget->lasttime;
  const std::string shown = label->text;
  Frames(30, 1.0 / 60);  // half a second: no update yet
  EXPECT_EQ(label->text, shown);
  EXPECT_EQ(widget->lasttime, updated);
  EXPECT_NEAR(nextFigure(1.0 / 60), 60, 1);
  EXPECT_NEAR(nextFigure(1.0 / 144), 144, 1);
  // Frames longer than the engine's cap on a step count as long as they took.
  EXPECT_NEAR(nextFigure(0.5), 2, 0.01);
}

TEST_F(InfoFps, WithoutATextWidgetNothingFails) {
  GameObject* bare = GameObject::Create("BareFps");
  auto* lonely = bare->AddComponent<InfoFpsText>();
  Frames(3, 0.6);
  EXPECT_FALSE(lonely->text);
  EXPECT_GT(lonely->lasttime, 1.0);
  EXPECT_EQ(label->text, "fps:2");
}

// Hidden unless asked for: F3 (the show_fps action) switches it, for every screen after;
// ui.show_fps = true in the configuration shows it from the start.
TEST_F(InfoFps, HiddenUntilF3OrTheConfigurationAsksForIt) {
  EXPECT_EQ(ActionKeys::KeyFor(ActionKeys::kShowFps), engine::KeyCode::F3);
  EXPECT_EQ(ActionKeys::KeyFor("no_such_action"), engine::KeyCode::None);

  auto& input = world.GetSubsystem<engine::InputSystem>();
  const auto at = [&](int frames) { return "f" + std::to_string(world.clock().frameCount() + frames); };
  input.SetBackend(
      std::make_unique<engine::ScriptedInput>(engine::ParseScript(at(3) + " key tap F3\n" + at(6) + " key tap F3\n")));
  Frames(2);
  EXPECT_FALSE(label->enabled) << "shown by default";
  Frames(2);
  EXPECT_TRUE(label->enabled) << "F3 did not show it";
  EXPECT_TRUE(InfoFpsText::Shown());
  Frames(3);
  EXPECT_FALSE(label->enabled) << "a second F3 did not hide it";

  // The choice outlives the screen: the next scene's figure starts as the player left it.
  InfoFpsText::SetShown(true);
  auto* next = GameObject::Create("NextScreenFps")->AddComponent<engine::Text>();
  next->gameObject().AddComponent<InfoFpsText>();
  Frames(1);
  EXPECT_TRUE(next->enabled);

  const struct {
    const char* file;
    bool shown;
  } cases[] = {
      {"", false},
      {"[ui]\nshow_fps = true\n", true},
      {"[ui]\nshow_fps = false\n", false},
      {"[ui]\nshow_fps = \"loud\"\n", false},  // not a yes or no: the default, logged
  };
  for (const auto& c : cases) {
    engine::Config::Global().Clear();
    ASSERT_TRUE(engine::Config::Global().LoadFromString(c.file, "test config"));
    InfoFpsText::ForgetShown();
    auto* fresh = GameObject::Create("FreshFps")->AddComponent<engine::Text>();
    fresh->gameObject().AddComponent<InfoFpsText>();
    Frames(1);
    EXPECT_EQ(fresh->enabled, c.shown) << c.file;
  }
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
