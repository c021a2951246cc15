// Every screen as the game builds it, at a phone's portrait, two monitors and an ultra-wide:
// no two visible widgets overlap (a widget's own children aside: a caption on its button),
// every one is on the screen, no text spills out of its box, and every text reads: capitals
// at least 12 pixels tall at 1280x720 and a contrast of 4.5:1 against what is behind it,
// where the 3D scene behind counts as any grey from black to white.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/ScreenFocus.h"
#include "content/ScreensEnv.h"
#include "core/GameState.h"
#include "engine/platform/Screen.h"
#include "engine/render/OverlayDrawList.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "progress/BestTimes.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "replay/ReplayStore.h"
#include "replay/Replays.h"
#include "content/WatchBestRun.h"
#include "engine_platform/TempFolder.h"
#include "ui/InfoFpsText.h"

namespace orbwander::test {
namespace {

struct ScreenSize {
  int width;
  int height;
};

constexpr ScreenSize kSizes[] = {{1280, 720}, {1024, 768}, {2560, 1080}, {500, 700}};
constexpr float kMinContrast = 4.5f;
constexpr float kMinCapitalPixels = 12;
constexpr float kTolerance = 1;  // pixels: touching edges and rounding are fine

struct Drawn {
  std::string name;  // with its parent's, to tell the two "Title"s apart
  engine::GameObject* object = nullptr;
  engine::Graphic* graphic = nullptr;
  engine::Rect rect;
  int depth = 0;
};

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.xMin() + kTolerance < b.xMax() && b.xMin() + kTolerance < a.xMax() && a.yMin() + kTolerance < b.yMax() &&
         b.yMin() + kTolerance < a.yMax();
}

bool Inside(const engine::Rect& inner, const engine::Rect& outer, float tolerance) {
  return inner.xMin() >= outer.xMin() - tolerance && inner.xMax() <= outer.xMax() + tolerance &&
         inner.yMin() >= outer.yMin() - tolerance && inner.yMax() <= outer.yMax() + tolerance;
}

bool IsAncestor(const engine::GameObject& elder, const engine::GameObject& object) {
  for (const engine::Transform* t = object.transform().parent(); t; t = t->parent()) {
    if (&t->gameObject() == &elder) return true;
  }
  return false;
}

float Linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float Luminance(engine::Vector3 c) { return 0.2126f * Linear(c.x) + 0.7152f * Linear(c.y) + 0.0722f * Linear(c.z); }
float Contrast(engine::Vector3 a, engine::Vector3 b) {
  const float la = Luminance(a);
  const float lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
engine::Vector3 Over(engine::Vector4 top, engine::Vector3 below) {
  return engine::Vector3(top) * top.w + below * (1 - top.w);
}

// What an image shows at a screen point, its picture's texel times its colour; transparent
// outside its fill.
engine::Vector4 ImageAt(const engine::Image& image, const engine::Rect& r, engine::Vector2 p) {
  const float u = (p.x - r.xMin()) / std::max(r.width, 1.0f);
  const float v = 1 - (p.y - r.yMin()) / std::max(r.height, 1.0f);
  if (u > image.fillAmount) return engine::Vector4(0);
  engine::Vector4 colour = image.color;
  const engine::Texture* picture = image.sprite ? image.sprite->texture().get() : nullptr;
  if (picture && !picture->pixels().empty()) {
    const int x = std::clamp(static_cast<int>(u * picture->width()), 0, picture->width() - 1);
    const int y = std::clamp(static_cast<int>(v * picture->height()), 0, picture->height() - 1);
    const std::uint8_t* texel = &picture->pixels()[(static_cast<std::size_t>(y) * picture->width() + x) * 4];
    colour *= engine::Vector4(texel[0], texel[1], texel[2], texel[3]) / 255.0f;
  }
  return colour;
}

class ScreenLookTest : public ScreensTest {
 protected:
  ScreenLookTest() {
    // The game's own pictures and levels: the plates and buttons behind the texts count.
    engine::Resources::SetRoot(ORBWANDER_ASSETS);
    engine::Texture::ClearCache();
    InfoFpsText::SetShown(true);  // the frame rate needs its place too
  }
  ~ScreenLookTest() override {
    InfoFpsText::ForgetShown();
    engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
  }

  // Runs until the level has faded in: the fade covers the whole screen while it lasts.
  void Settle() {
    EXPECT_TRUE(FramesUntil(
        [&] {
          const engine::GameObject* fade = Named("FadeImage");
          const auto* image = fade ? fade->GetComponent<engine::Image>() : nullptr;
          return !image || !fade->activeInHierarchy() || image->color.a <= 0;
        },
        600));
    Frames(2);
  }

  std::vector<Drawn> VisibleWidgets() {
    std::vector<Drawn> shown;
    world.GetSubsystem<engine::UiSystem>().Traverse(
        [&](engine::Graphic& graphic, engine::GraphicRaycaster*, int depth) {
          if (graphic.color.a <= 0) return;
          if (const auto* text = dynamic_cast<const engine::Text*>(&graphic); text && text->text.empty()) return;
          if (const auto* image = dynamic_cast<const engine::Image*>(&graphic); image && image->fillAmount <= 0) return;
          engine::GameObject& object = graphic.gameObject();
          const engine::Transform* parent = object.transform().parent();
          // The walk-through's hands and rings point at places in the scene, wherever they are.
          if (parent && parent->gameObject().name() == "TutorialUI" && object.name() != "KeyHint") return;
          const std::string name = (parent ? parent->gameObject().name() + "/" : "") + object.name();
          shown.push_back({name, &object, &graphic, engine::RectTransform::Of(object).screenRect(), depth});
        });
    return shown;
  }

  // The colour behind a point of a text: the images drawn before it over a scene of `scene`.
  static engine::Vector3 Behind(const std::vector<Drawn>& widgets, const Drawn& text, engine::Vector2 p,
                                engine::Vector3 scene) {
    engine::Vector3 colour = scene;
    for (const Drawn& w : widgets) {
      if (w.depth >= text.depth) break;
      const auto* image = dynamic_cast<const engine::Image*>(w.graphic);
      if (!image || !w.rect.Contains(p)) continue;
      colour = Over(ImageAt(*image, w.rect, p), colour);
    }
    return colour;
  }

  void CheckText(const std::vector<Drawn>& widgets, const Drawn& w, const engine::Text& text, bool atReference) {
    engine::OverlayDrawList drawn;
    text.Populate(drawn);
    ASSERT_FALSE(drawn.quads().empty()) << w.name;
    engine::Rect letters = engine::Rect::MinMax(drawn.quads().front().min, drawn.quads().front().max);
    for (const engine::OverlayQuad& q : drawn.quads()) {
      letters = engine::Rect::MinMax(glm::min(letters.min(), q.min), glm::max(letters.max(), q.max));
    }
    const float scale = std::abs(text.transform().lossyScale().y);
    const float rim = text.HasOutline() ? std::max(1.0f, std::round(text.outlineWidth * scale)) : 0;
    EXPECT_TRUE(Inside(letters, w.rect, kTolerance + rim + 1))
        << w.name << " spills out of its box: \"" << text.text << "\" letters " << letters.xMin() << ".."
        << letters.xMax() << " x " << letters.yMin() << ".." << letters.yMax() << ", box " << w.rect.xMin() << ".."
        << w.rect.xMax() << " x " << w.rect.yMin() << ".." << w.rect.yMax();

    if (atReference) {
      const int pixels = static_cast<int>(std::lround(static_cast<float>(text.fontSize) * scale));
      const engine::Font::Atlas& atlas = engine::Font::Default()->AtlasFor(pixels);
      const engine::Font::Glyph* capital = atlas.Find(U'H');
      ASSERT_NE(capital, nullptr);
      const float height = (capital->max.y - capital->min.y) * static_cast<float>(pixels) / atlas.pixelHeight;
      EXPECT_GE(height, kMinCapitalPixels) << w.name << " \"" << text.text << "\": capitals " << height << " px";
    }

    // The worst of the scene's greys behind it, at points over its letters.
    float worst = 1e9f;
    for (int step = 0; step <= 20; ++step) {
      const engine::Vector3 scene(step / 20.0f);
      for (int i = 0; i < 7; ++i) {
        for (int j = 0; j < 3; ++j) {
          const engine::Vector2 p(letters.xMin() + letters.width * (i + 0.5f) / 7,
                                  letters.yMin() + letters.height * (j + 0.5f) / 3);
          const engine::Vector3 back =
              text.HasOutline() ? Over(text.outlineColor, Behind(widgets, w, p, scene)) : Behind(widgets, w, p, scene);
          worst = std::min(worst, Contrast(Over(text.color, back), back));
        }
      }
    }
    EXPECT_GE(worst, kMinContrast) << w.name << " \"" << text.text << "\" against what is behind it";
  }

  // The keyboard's and the pad's focus: on exactly one button of the screen, its ring standing
  // out from what is behind the button as a text must, over any scene.
  void CheckFocus(const std::string& screen, const std::string& button) {
    SCOPED_TRACE(screen);
    world.GetSubsystem<engine::UiSystem>().UpdateLayout();
    const auto focus = engine::Texture::Load(content::ScreenFocus::kFocusPicture);
    const std::vector<Drawn> widgets = VisibleWidgets();
    int focused = 0;
    for (const Drawn& w : widgets) {
      const auto* image = dynamic_cast<const engine::Image*>(w.graphic);
      if (!image || !image->sprite || image->sprite->texture() != focus) continue;
      ++focused;
      EXPECT_EQ(w.object->name(), button);
      // The ring runs round the edge, a few texels in from the picture's border.
      const float inset = w.rect.height * 6.5f / 96.0f;
      for (const engine::Vector2 p : {engine::Vector2(w.rect.center().x, w.rect.yMax() - inset),
                                      engine::Vector2(w.rect.xMin() + inset, w.rect.center().y)}) {
        const engine::Vector4 ring = ImageAt(*image, w.rect, p);
        ASSERT_GT(ring.w, 0.9f) << "no ring at " << p.x << ", " << p.y;
        float worst = 1e9f;
        for (int step = 0; step <= 20; ++step) {
          const engine::Vector3 back = Behind(widgets, w, p, engine::Vector3(step / 20.0f));
          worst = std::min(worst, Contrast(Over(ring, back), back));
        }
        EXPECT_GE(worst, kMinContrast) << button << "'s focus ring against what is behind it";
      }
    }
    EXPECT_EQ(focused, 1) << "buttons drawn with the focus";
  }

  void CheckScreen(const std::string& screen) {
    for (const ScreenSize& size : kSizes) {
      const std::string where = screen + " at " + std::to_string(size.width) + "x" + std::to_string(size.height);
      SCOPED_TRACE(where);
      engine::Screen::SetSize(size.width, size.height);
      Frames(1);  // what places itself from the screen's size (the walk-through's keys) has seen it
      world.GetSubsystem<engine::UiSystem>().UpdateLayout();
      const std::vector<Drawn> widgets = VisibleWidgets();
      EXPECT_GE(widgets.size(), 4u);
      const engine::Rect screenRect{0, 0, static_cast<float>(size.width), static_cast<float>(size.height)};
      for (const Drawn& w : widgets) {
        EXPECT_TRUE(Inside(w.rect, screenRect, kTolerance)) << w.name << " leaves the screen";
        if (const auto* text = dynamic_cast<const engine::Text*>(w.graphic)) {
          CheckText(widgets, w, *text, size.width == 1280 && size.height == 720);
        }
      }
      for (std::size_t i = 0; i < widgets.size(); ++i) {
        for (std::size_t j = i + 1; j < widgets.size(); ++j) {
          const Drawn& a = widgets[i];
          const Drawn& b = widgets[j];
          if (a.object == b.object || IsAncestor(*a.object, *b.object) || IsAncestor(*b.object, *a.object)) continue;
          EXPECT_FALSE(Overlap(a.rect, b.rect)) << a.name << " and " << b.name << " overlap";
        }
      }
    }
    engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
    world.GetSubsystem<engine::UiSystem>().UpdateLayout();
  }
};

TEST_F(ScreenLookTest, TitleScreen) {
  Title(3);  // the level chooser shows from the second level reached
  Settle();
  ASSERT_TRUE(Shown("selectLevel"));
  CheckScreen("title");
  CheckFocus("title", "Play");
}

TEST_F(ScreenLookTest, LevelInPlayPausedAndItsQuestions) {
  Level(1);  // the guide's switch is offered on level 1 only: all three switches
  Settle();
  ASSERT_TRUE(Shown("IVidGuide"));
  CheckScreen("in play");

  Press("IStatus");
  Frames(2);
  ASSERT_TRUE(Shown("EditorUI"));
  ASSERT_TRUE(Shown("StopUI"));
  CheckScreen("paused with the editor");
  CheckFocus("paused", "Resume");

  Press("PauseMainMenu");
  Frames(1);
  ASSERT_TRUE(Shown("StopGameUI"));
  CheckScreen("asking to leave");
  CheckFocus("asking to leave", "CancelLeave");
  Press("CancelLeave");
  Frames(1);
  ASSERT_TRUE(Shown("PauseUI"));

  Press("PauseRestart");
  Frames(1);
  ASSERT_TRUE(Shown("RestartGameUI"));
  CheckScreen("asking to start again");
}

// The walk-through's line of keys for a keyboard player, under the bars while the game runs
// and at the foot of the screen while paused.
TEST_F(ScreenLookTest, TheWalkThroughsKeys) {
  Level(1, "", true);
  Settle();
  ASSERT_TRUE(FramesUntil([&] { return Shown("KeyHint"); }, 600));
  CheckScreen("walk-through");
  Press("IStatus");
  Frames(2);
  ASSERT_TRUE(Shown("KeyHint"));
  CheckScreen("walk-through paused");
}

TEST_F(ScreenLookTest, ControlsPanelFromTheTitleAndThePause) {
  Title(3);
  Settle();
  Press("Controls");
  Frames(2);
  ASSERT_TRUE(Shown("ControlsUI"));
  EXPECT_FALSE(Shown("StartUI"));
  CheckScreen("controls from the title");
  Press("ControlsBack");
  Frames(2);
  EXPECT_TRUE(Shown("StartUI"));

  Level(1);
  Settle();
  Press("IStatus");
  Frames(2);
  Press("PauseControls");
  Frames(2);
  ASSERT_TRUE(Shown("ControlsUI"));
  Press("roll_forward");  // waiting for a key: the row's other colour must read too
  Frames(1);
  CheckScreen("controls while paused");
}

TEST_F(ScreenLookTest, EndPanels) {
  // A slow best makes the won panel's longest line: the new best and the one it beat.
  ASSERT_TRUE(BestTimes::Load().Record(2, 999.99, CalendarDate::Today()));
  Level(2);
  Settle();
  gs().EndLevel();
  Frames(2);
  ASSERT_TRUE(Shown("AllTargetUI"));
  ASSERT_NE(Named("BestTime"), nullptr);
  EXPECT_NE(Named("BestTime")->GetComponent<engine::Text>()->text.find(", was 16:39.99"), std::string::npos);
  CheckScreen("level complete");
  CheckFocus("level complete", "NextLevel");
  Named("AllTargetUI")->SetActive(false);
  gs().EndGame();
  Frames(2);
  ASSERT_TRUE(Shown("OutTimeUI"));
  CheckScreen("time is up");
  CheckFocus("time is up", "TryAgain");
}

// A kept run of `level`, as a won level leaves it.
void KeepRunOf(int level) {
  Replay run;
  run.level = level;
  run.time = 30;
  run.width = 1280;
  run.height = 720;
  run.AddFrame(1.0 / 60.0);
  run.terrain = engine::test::ReadText(std::filesystem::path(ORBWANDER_ASSETS) / "levels" /
                                       ("level" + std::to_string(level) + ".xml"));
  ASSERT_TRUE(ReplayStore::KeepIfBest(run));
}

// With a kept run, "Watch the best run" takes its place on the title and on the end panel,
// and watching it shows its way out.
TEST_F(ScreenLookTest, TheButtonsOfAKeptRun) {
  auto owned = std::make_unique<Replays>(world);
  Replays& replays = *owned;
  world.AddSubsystem(std::move(owned));
  ASSERT_NO_FATAL_FAILURE(KeepRunOf(3));
  Title(3);
  Settle();
  ASSERT_TRUE(Shown("selectLevel"));
  ASSERT_EQ(LevelNumberShown(), "3");
  ASSERT_TRUE(Shown(content::WatchBestRun::kButtonName));
  CheckScreen("title with a run to watch");
  // The keyboard and the pad reach it too: up from Play wraps round to it.
  const auto next = world.clock().frameCount() + 1;
  world.GetSubsystem<engine::InputSystem>().SetBackend(
      std::make_unique<engine::ScriptedInput>(engine::ParseScript("f" + std::to_string(next) + " key tap UpArrow\n")));
  Frames(3);
  CheckFocus("title, up from Play", content::WatchBestRun::kButtonName);
  world.GetSubsystem<engine::InputSystem>().SetBackend(nullptr);
  Press("Previous");  // level 2 has none
  Frames(1);
  EXPECT_FALSE(Shown(content::WatchBestRun::kButtonName));

  ASSERT_NO_FATAL_FAILURE(KeepRunOf(2));
  Level(2);
  Settle();
  gs().EndLevel();
  Frames(2);
  ASSERT_TRUE(Shown("AllTargetUI"));
  ASSERT_TRUE(Shown(content::WatchBestRun::kButtonName));
  CheckScreen("level complete with a run to watch");

  Press(content::WatchBestRun::kButtonName);
  Frames(1);
  ASSERT_TRUE(replays.playing());
  replays.NextFrameSeconds();  // between frames: the replay's level starts
  Settle();
  ASSERT_TRUE(Shown(Replays::kLeaveButtonName));
  EXPECT_FALSE(Shown(content::WatchBestRun::kButtonName));
  CheckScreen("watching a run");
  gs().EndLevel();  // the run ends won: its way out stays clear of the panel
  Frames(2);
  ASSERT_TRUE(Shown("AllTargetUI"));
  ASSERT_TRUE(Shown(Replays::kLeaveButtonName));
  CheckScreen("a watched run, won");
  replays.Leave();
  replays.NextFrameSeconds();
  EXPECT_FALSE(replays.playing());
}

}  // namespace
}  // namespace orbwander::test
