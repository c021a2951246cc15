// The screens hold from a small phone to a large monitor: every widget the player can press is
// on the screen and none covers another.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "content/ScreensEnv.h"
#include "core/GameState.h"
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

constexpr ScreenSize kSizes[] = {{800, 480}, {1024, 768}, {1280, 720}, {1920, 1080}, {2560, 1440}, {2560, 1080}, {500, 700}};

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

}  // namespace
}  // namespace orbwander::test
