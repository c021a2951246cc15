// The title and game screens drawn for real (an OpenGL context from SDL's offscreen driver and
// Mesa's software renderer): the title, the menu's buttons and the game's heads-up display
// show where the layout puts them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "content/GameScene.h"
#include "content/ScreenshotKey.h"
#include "core/GameState.h"
#include "core/NameManager.h"
#include "core/Scenes.h"
#include "core/GameStateHooks.h"
#include "core/SettingsHooks.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "level/LevelState.h"
#include "engine/ui/UiSystem.h"
#include "engine_platform/TempFolder.h"
#include "engine_render/TestWindow.h"
#include "support/Frames.h"
#include "engine/platform/Config.h"
#include "ui/InfoFpsText.h"

namespace orbwander::test {
namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 480;

struct Share {
  int matching = 0;
  int total = 0;
  double fraction() const { return total ? static_cast<double>(matching) / total : 0; }
};

class ScreensRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::DataFolder::SetOverride(folder_.path());
    SettingsHooks::Current() = SettingsHooks{};
    GameStateHooks::Current() = GameStateHooks{};
    Scenes::parameters.reset();
    window_ = render_test::OpenTestWindow(kWidth, kHeight);
    if (!window_) {
      if (render_test::OnCi()) FAIL() << "CI=true but no OpenGL context: " << engine::Window::LastError();
      GTEST_SKIP() << "no OpenGL context can be had here (" << engine::Window::LastError() << "); skipped";
    }
    world_ = std::make_unique<engine::World>();
    auto render = engine::RenderSystem::ForWindow(*world_, *window_);
    render_ = render.get();
    world_->AddSubsystem(std::move(render));
    world_->AddSubsystem(std::make_unique<engine::AudioSystem>(*world_, engine::AudioOutput::Silent));
    world_->GetSubsystem<engine::UiSystem>().SetTarget(&render_->overlay());
    engine::Screen::SetSize(window_->width(), window_->height());
    content::RegisterGameScene(*world_);
    content::RegisterIntroScene(*world_);
  }
  void TearDown() override {
    world_.reset();
    window_.reset();
    engine::DataFolder::SetOverride({});
    engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
  }

  std::shared_ptr<engine::Texture> Shoot(const std::string& scene, int frames) {
    EXPECT_TRUE(world_->scenes().LoadScene(scene));
    Frames(frames);  // past the fade-in
    return Snap(scene);
  }
  void Frames(int n) { engine::test::RunFrames(*world_, n); }
  // The next frame as drawn.
  std::shared_ptr<engine::Texture> Snap(const std::string& name) {
    const auto file = std::filesystem::path(folder_.path()) / (name + ".png");
    render_->SaveScreenshot(file);
    world_->RunFrame(1.0 / 60);
    auto picture = engine::Texture::LoadFile(file);
    EXPECT_NE(picture, nullptr);
    return picture;
  }

  // The share of the pixels in the element's screen rectangle that pass `test`.
  template <class Test>
  Share Within(const engine::Texture& picture, const std::string& name, Test test) const {
    engine::GameObject* object = world_->Find(name);
    EXPECT_NE(object, nullptr) << name;
    return Within(picture, object, test);
  }
  template <class Test>
  Share Within(const engine::Texture& picture, engine::GameObject* object, Test test) const {
    Share share;
    if (!object) return share;
    const engine::Rect r = engine::RectTransform::Of(*object).screenRect();
    for (int y = static_cast<int>(r.yMin()) + 1; y < static_cast<int>(r.yMax()) - 1; ++y) {
      for (int x = static_cast<int>(r.xMin()) + 1; x < static_cast<int>(r.xMax()) - 1; ++x) {
        if (x < 0 || y < 0 || x >= picture.width() || y >= picture.height()) continue;
        const int row = picture.height() - 1 - y;  // the picture's rows run from the top
        const std::uint8_t* p = &picture.pixels()[(static_cast<std::size_t>(row) * picture.width() + x) * 4];
        ++share.total;
        if (test(p[0], p[1], p[2])) ++share.matching;
      }
    }
    return share;
  }

  // How many pixels of the element's rectangle differ clearly between two pictures.
  int Changed(const engine::Texture& a, const engine::Texture& b, engine::GameObject* object) const {
    const engine::Rect r = engine::RectTransform::Of(*object).screenRect();
    int changed = 0;
    for (int y = std::max(0, static_cast<int>(r.yMin())); y < std::min(a.height(), static_cast<int>(r.yMax())); ++y) {
      for (int x = std::max(0, static_cast<int>(r.xMin())); x < std::min(a.width(), static_cast<int>(r.xMax())); ++x) {
        const std::size_t at = (static_cast<std::size_t>(a.height() - 1 - y) * a.width() + x) * 4;
        int difference = 0;
        for (int c = 0; c < 3; ++c) difference += std::abs(a.pixels()[at + c] - b.pixels()[at + c]);
        if (difference > 90) ++changed;
      }
    }
    return changed;
  }
  // The child of that name of the object of that name ("TimeBar", "Value").
  engine::GameObject* ChildOf(const std::string& parent, const std::string& name) const {
    engine::GameObject* object = world_->Find(parent);
    if (!object) return nullptr;
    for (engine::Transform* child : object->transform().children()) {
      if (child->gameObject().name() == name) return &child->gameObject();
    }
    return nullptr;
  }
  void PressKeyIn(int frames, const char* key) {
    world_->GetSubsystem<engine::InputSystem>().SetBackend(std::make_unique<engine::ScriptedInput>(
        engine::ParseScript("f" + std::to_string(world_->clock().frameCount() + frames) + " key tap " + key + "\n")));
  }

  engine::test::TempFolder folder_;
  std::unique_ptr<engine::Window> window_;
  std::unique_ptr<engine::World> world_;
  engine::RenderSystem* render_ = nullptr;
};

bool Golden(int r, int g, int b) { return r > 200 && g > 170 && b < 140; }
bool Light(int r, int g, int b) { return r > 200 && g > 200 && b > 200; }
bool Dark(int r, int g, int b) { return r < 110 && g < 110 && b < 130; }

TEST_F(ScreensRenderTest, TheTitleAndTheMenuAreDrawnOverTheDemoLevel) {
  auto picture = Shoot(content::kIntroSceneName, 90);
  ASSERT_NE(picture, nullptr);
  // The game's name in gold letters: a good part of its box, far from all of it.
  const Share title = Within(*picture, "Title", Golden);
  EXPECT_GT(title.fraction(), 0.04) << title.matching << " of " << title.total;
  EXPECT_LT(title.fraction(), 0.7);
  // The play button: a light face with a dark caption.
  EXPECT_GT(Within(*picture, "Play", Light).fraction(), 0.6);
  EXPECT_GT(Within(*picture, "Play", Dark).fraction(), 0.02);
  // The menu panel behind the buttons is dark.
  EXPECT_GT(Within(*picture, "Menu", Dark).fraction(), 0.2);
}

TEST_F(ScreensRenderTest, TheGameScreenShowsItsDisplayOverTheLevel) {
  GameState::Instance()->settings.currentlevel = 2;
  auto picture = Shoot(content::kGameSceneName, 90);
  ASSERT_NE(picture, nullptr);
  // The pause button's white bars on their slate disc.
  EXPECT_GT(Within(*picture, "IStatus", Light).fraction(), 0.1);
  EXPECT_GT(Within(*picture, "IStatus", [](int r, int g, int b) { return r + g + b < 400; }).fraction(), 0.2);
  // The faded-in level: no black fade left over the middle of the screen.
  EXPECT_LT(Within(*picture, "FadeScreen", [](int r, int g, int b) { return r + g + b < 30; }).fraction(), 0.2);
}

// The figures beside the bars are drawn: light letters on the bars' dark plates.
TEST_F(ScreensRenderTest, TheBarsShowTheirFiguresInLargeLetters) {
  GameState::Instance()->settings.currentlevel = 2;
  auto picture = Shoot(content::kGameSceneName, 90);
  ASSERT_NE(picture, nullptr);
  for (const char* bar : {"TimeBar", "TargetBar"}) {
    SCOPED_TRACE(bar);
    engine::GameObject* value = ChildOf(bar, "Value");
    ASSERT_NE(value, nullptr);
    EXPECT_FALSE(value->GetComponent<engine::Text>()->text.empty());
    const Share letters = Within(*picture, value, Light);
    EXPECT_GT(letters.fraction(), 0.015) << letters.matching << " of " << letters.total;
    EXPECT_LT(letters.fraction(), 0.6);
    EXPECT_GT(Within(*picture, value, Dark).fraction(), 0.3);  // the plate around them
  }
}

// The frame rate is not drawn until the player presses F3, and goes again at the next press.
TEST_F(ScreensRenderTest, TheFrameRateShowsOnlyAfterF3) {
  InfoFpsText::ForgetShown();
  engine::Config::Global().Clear();
  GameState::Instance()->settings.currentlevel = 2;
  auto hidden = Shoot(content::kGameSceneName, 90);  // past a second: the figure is written
  ASSERT_NE(hidden, nullptr);
  engine::GameObject* fps = world_->Find("FpsText");
  ASSERT_NE(fps, nullptr);
  ASSERT_EQ(fps->GetComponent<engine::Text>()->text.rfind(InfoFpsText::kPrefix, 0), 0u);
  EXPECT_FALSE(fps->GetComponent<engine::Text>()->enabled);

  PressKeyIn(1, "F3");
  Frames(2);
  auto shown = Snap("fps-shown");
  ASSERT_NE(shown, nullptr);
  // Light letters in a dark rim, where the first picture had the scene.
  EXPECT_GT(Within(*shown, fps, Light).matching, 8);
  EXPECT_GT(Within(*shown, fps, [](int r, int g, int b) { return r + g + b < 60; }).matching, 8);
  EXPECT_GT(Changed(*hidden, *shown, fps), 40);

  PressKeyIn(1, "F3");
  Frames(2);
  EXPECT_FALSE(fps->GetComponent<engine::Text>()->enabled);
  InfoFpsText::ForgetShown();
}

// Paused while the screen fades to black after a fall: the pause panel reads as well as ever.
TEST_F(ScreensRenderTest, ThePausePanelIsReadableDuringTheFadeAfterAFall) {
  GameState::Instance()->settings.currentlevel = 2;
  ASSERT_TRUE(world_->scenes().LoadScene(content::kGameSceneName));
  Frames(90);
  auto* level = world_->Find(NameManager::LevelController)->GetComponent<LevelState>();
  level->respawn();  // as the volume under the level asks when the marble falls in
  for (int i = 0; i < 120 && level->FadeImg->color.a < 0.6f; ++i) Frames(1);
  ASSERT_GT(level->FadeImg->color.a, 0.6f);
  ASSERT_LT(level->FadeImg->color.a, 0.99f);
  world_->Find("IStatus")->GetComponent<engine::Selectable>()->Press();
  Frames(2);
  ASSERT_EQ(GameState::Instance()->state, State::PAUSE);
  auto picture = Snap("paused-in-fade");
  ASSERT_NE(picture, nullptr);
  // The Resume button's light face, as bright as without a fade.
  EXPECT_GT(Within(*picture, "Resume", Light).fraction(), 0.6);
  EXPECT_LT(Within(*picture, "FadeScreen", [](int r, int g, int b) { return r + g + b < 30; }).fraction(), 0.2);
}

// F12 on a fresh data folder: the folder for the pictures is made, and the player reads where
// the picture went; when the folder cannot be made, why it was not saved. Either way the line
// goes after a few seconds, and the log says the same.
TEST_F(ScreensRenderTest, F12SavesThePictureAndSaysWhereOrWhyNot) {
  struct Case {
    const char* name;
    bool blocked;  // a file where the folder would go
  };
  for (const Case& c : {Case{"fresh data folder", false}, Case{"folder blocked", true}}) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path folder = std::filesystem::path(folder_.path()) / "screenshots";
    std::filesystem::remove_all(folder);
    if (c.blocked) engine::test::WriteText(folder, "not a folder");
    world_->GetSubsystem<engine::InputSystem>().SetBackend(std::make_unique<engine::ScriptedInput>(
        engine::ParseScript("f" + std::to_string(world_->clock().frameCount() + 3) + " key tap F12\n")));
    ASSERT_TRUE(world_->scenes().LoadScene(content::kIntroSceneName));
    auto* key = content::ScreenshotKey::Add();
    engine::LogCapture log;
    Frames(5);

    const engine::GameObject* strip = world_->Find("Notice");
    ASSERT_NE(strip, nullptr) << "no notice shown";
    const std::string shown = key->notice->text;
    if (c.blocked) {
      EXPECT_EQ(shown.rfind("Screenshot not saved: cannot make the folder \"" + folder.string() + "\"", 0), 0u)
          << shown;
      EXPECT_EQ(engine::test::ReadText(folder), "not a folder");
      EXPECT_TRUE(log.Contains("not saved: cannot make the folder")) << log.text();
    } else {
      const std::string prefix = "Screenshot saved to ";
      ASSERT_EQ(shown.rfind(prefix, 0), 0u) << shown;
      const std::filesystem::path file = shown.substr(prefix.size());
      EXPECT_EQ(file.parent_path(), folder);
      EXPECT_NE(engine::Texture::LoadFile(file), nullptr) << file;
      EXPECT_TRUE(log.Contains("screenshot saved to \"" + file.string() + "\"")) << log.text();
    }
    world_->RunFrame(content::ScreenshotKey::kNoticeSeconds);
    world_->RunFrame(1.0 / 60);
    EXPECT_EQ(world_->Find("Notice"), nullptr) << "the line stays";
    engine::DestroyImmediate(&key->gameObject());
  }
}

// Pictures taken within the same second each get a name of their own.
TEST(ScreenshotNames, NeverTakeAnEarlierPicturesName) {
  engine::test::TempFolder folder;
  std::set<std::filesystem::path> taken;
  for (int i = 0; i < 3; ++i) {
    const std::filesystem::path file = content::ScreenshotKey::FreePath(folder.path());
    EXPECT_EQ(file.parent_path(), folder.path());
    EXPECT_FALSE(std::filesystem::exists(file)) << file;
    engine::test::WriteText(file, "picture " + std::to_string(i));
    taken.insert(file);
  }
  EXPECT_EQ(taken.size(), 3u);
}

}  // namespace
}  // namespace orbwander::test
