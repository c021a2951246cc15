// The screens hold from a small phone to a large monitor: every widget the player can press is
// on the screen and none covers another.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "content/ScreensEnv.h"
#include "camera/CameraDriver.h"
#include "core/GameState.h"
#include "engine/render/Camera.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

namespace orbwander::test {
namespace {

struct ScreenSize {
  int width;
  int height;
};

constexpr ScreenSize kSizes[] = {{800, 480},   {1024, 768},  {1280, 720}, {1920, 1080},
                                 {2560, 1440}, {2560, 1080}, {500, 700}};

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  // Touching edges are fine; a shared area of a pixel or more is not.
  return a.xMin() + 1 < b.xMax() && b.xMin() + 1 < a.xMax() && a.yMin() + 1 < b.yMax() && b.yMin() + 1 < a.yMax();
}

class ScreenLayoutTest : public ScreensTest {
 protected:
  // Checks the widgets that can be pressed now, at every size.
  void CheckPressableWidgets(const char* screen) {
    for (const ScreenSize& size : kSizes) {
      SCOPED_TRACE(std::string(screen) + " at " + std::to_string(size.width) + "x" + std::to_string(size.height));
      engine::Screen::SetSize(size.width, size.height);
      world.GetSubsystem<engine::UiSystem>().UpdateLayout();
      struct Widget {
        std::string name;
        engine::Rect rect;
      };
      std::vector<Widget> widgets;
      for (engine::GameObject* object : world.AllObjects()) {
        auto* widget = object->GetComponent<engine::Selectable>();
        if (!widget || !widget->IsInteractable()) continue;
        const engine::Rect rect = engine::RectTransform::Of(*object).screenRect();
        EXPECT_GE(rect.xMin(), 0) << object->name();
        EXPECT_GE(rect.yMin(), 0) << object->name();
        EXPECT_LE(rect.xMax(), size.width) << object->name();
        EXPECT_LE(rect.yMax(), size.height) << object->name();
        // Big enough for a finger on a phone's screen: at least a fifteenth of its short side.
        EXPECT_GE(rect.height, std::min(size.width, size.height) / 15.0f) << object->name();
        widgets.push_back({object->name(), rect});
      }
      EXPECT_GE(widgets.size(), 3u);
      for (std::size_t i = 0; i < widgets.size(); ++i) {
        for (std::size_t j = i + 1; j < widgets.size(); ++j) {
          EXPECT_FALSE(Overlap(widgets[i].rect, widgets[j].rect)) << widgets[i].name << " covers " << widgets[j].name;
        }
      }
    }
  }
};

TEST_F(ScreenLayoutTest, TitleScreen) {
  Title(3);
  CheckPressableWidgets("title");
}

TEST_F(ScreenLayoutTest, RunningLevel) {
  Level(1);
  CheckPressableWidgets("running");
}

TEST_F(ScreenLayoutTest, PausedLevelWithTheEditor) {
  Level(1);
  Press("IStatus");
  Frames(1);
  CheckPressableWidgets("paused");
}

TEST_F(ScreenLayoutTest, EndOfLevelPanels) {
  Level(2);
  gs().EndLevel();
  Frames(1);
  CheckPressableWidgets("won");
  Named("AllTargetUI")->SetActive(false);
  gs().EndGame();
  Frames(1);
  CheckPressableWidgets("out of time");
}

// A level starts with the marble and the ground round it in view, on a phone held upright as on
// a wide monitor: a narrow screen widens the view instead of cutting the sides off.
TEST_F(ScreenLayoutTest, ALevelStartsWithTheGroundRoundTheMarbleInView) {
  engine::Resources::SetRoot(ORBWANDER_ASSETS);
  auto backend = std::make_unique<engine::NullBackend>(kSizes[0].width, kSizes[0].height);
  engine::NullBackend& window = *backend;
  world.AddSubsystem(std::make_unique<engine::RenderSystem>(world, std::move(backend)));
  for (const ScreenSize& size : kSizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    engine::Screen::SetSize(size.width, size.height);
    window.SetSize(size.width, size.height);
    Level(2);
    Frames(90);
    const engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(camera->pixelWidth(), size.width);
    const engine::Vector3 at = marble().transform().position();
    const engine::Vector3 right = camera->transform().right();
    const engine::Vector3 side = glm::normalize(engine::Vector3(right.x, 0, right.z));
    // Four tiles to either side of the marble, across the screen.
    for (float reach : {-4.0f, 4.0f}) {
      const engine::Vector3 p = camera->WorldToScreenPoint(at + side * reach);
      EXPECT_GT(p.z, 0);
      EXPECT_GE(p.x, 0) << reach;
      EXPECT_LE(p.x, static_cast<float>(size.width)) << reach;
      EXPECT_GE(p.y, 0) << reach;
      EXPECT_LE(p.y, static_cast<float>(size.height)) << reach;
    }
  }
}

// Landscape screens keep the scene's view; narrower ones widen it, never past the widest.
TEST(FieldOfView, WidensOnlyOnNarrowScreens) {
  struct Case {
    float aspect;
    float expected;
  };
  for (const Case& c : {Case{16.0f / 9, 60}, Case{21.0f / 9, 60}, Case{4.0f / 3, 75.2f}, Case{1.0f, 91.5f},
                        Case{500.0f / 700, 100}, Case{0.3f, 100}, Case{0, 60}}) {
    EXPECT_NEAR(CameraDriver::FieldOfViewFor(60, c.aspect), c.expected, 0.1f) << c.aspect;
  }
}

}  // namespace
}  // namespace orbwander::test
