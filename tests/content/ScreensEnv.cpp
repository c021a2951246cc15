/*
 * Drives the title and game scenes for tests by running frames and pressing widgets found by name.
 * Title or Level comes first, since the lookups and presses need a loaded scene. Both change the
 * shared GameState settings before their scene starts, then run two frames so that a test begins
 * on a scene already under way.
 */
#include "content/ScreensEnv.h"

#include <gtest/gtest.h>

#include "core/GameState.h"
#include "core/NameManager.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "support/Objects.h"

namespace orbwander::test {

ScreensTest::ScreensTest() { world.GetSubsystem<engine::UiSystem>(); }

void ScreensTest::Title(int maxlevel) {
  world.GetSubsystem<engine::InputSystem>().SetBackend(
      std::make_unique<engine::ScriptedInput>(engine::ParseScript("")));
  // As a finished session leaves the settings for the next start: the start-up has just put
  // the current level back to 1, whatever the highest level reached.
  GameState* state = GameState::Instance();
  state->settings.maxlevel = maxlevel;
  state->settings.tutorial = false;
  state->settings.Save();
  content::RegisterGameScene(world);
  content::RegisterIntroScene(world);
  ASSERT_TRUE(world.scenes().LoadScene(content::kIntroSceneName));
  Frames(2);
}

void ScreensTest::Level(int level, const std::string& script, bool tutorial) {
  GameState::Instance()->settings.tutorial = tutorial;
  content::RegisterIntroScene(world);
  Play(level, script);
  Frames(2);
}

engine::GameObject* ScreensTest::Named(const std::string& name) const { return engine::test::Named(world, name); }

// A missing object gives false just as a hidden one does, so a misspelt name passes a check that
// something is not shown.
bool ScreensTest::Shown(const std::string& name) const {
  const engine::GameObject* object = Named(name);
  return object && object->activeInHierarchy();
}

// A failed ASSERT returns from this function only: the widget stays unpressed and the calling test
// runs on.
void ScreensTest::Press(const std::string& name) {
  engine::GameObject* object = Named(name);
  ASSERT_NE(object, nullptr) << name;
  auto* widget = object->GetComponent<engine::Selectable>();
  ASSERT_NE(widget, nullptr) << name << " is not a button or toggle";
  ASSERT_TRUE(widget->IsInteractable()) << name << " cannot be pressed now";
  widget->Press();
}

bool ScreensTest::UntilLevelRuns(int level, int limit) {
  return FramesUntil(
      [&] {
        // State and level must match in the same frame: waiting for level 2, a running level 1
        // does not end the wait. Named also finds inactive objects, so IStatus may still be
        // hidden.
        const GameState* state = GameState::Existing();
        return state && state->state == State::RUNNING && state->settings.currentlevel == level &&
               world.Find(NameManager::LevelController) && Named("IStatus");
      },
      limit);
}

std::string ScreensTest::LevelNumberShown() const { return engine::test::TextOf(world, "LevelNumber"); }

}  // namespace orbwander::test
