// What happens to the player's edits when the level is left: leaving for the title, the next
// level or quitting the game writes them to the level file; starting again goes back to the
// last save. The real game scene, edited through the keys and the mouse as a player does.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "content/GameScene.h"
#include "core/GameState.h"
#include "editor/Editor.h"
#include "editor/EditorPlayEnv.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "mapview/MapManager.h"
#include "terrain/VornMap.h"
#include "terrain/VornTile.h"

namespace orbwander::test {
namespace {

constexpr TileKey kTile{3, 5};  // far from the marble (1, 1) and the targets (6, 1), (6, 6)
constexpr float kGround = 1.0f;
constexpr float kRaised = 1.5f;  // the pyramid U makes of a flat tile

class LeavingKeepsEditsTest : public EditorPlayTest {
 protected:
  LeavingKeepsEditsTest() {
    world.GetSubsystem<engine::UiSystem>();
    content::RegisterIntroScene(world);
  }

  // Pause, select the tile with the mouse, raise it with U.
  void RaiseTheTile() {
    Pause();
    Run(At("f1 mouse move {x} {y}\nf1 mouse click 0\n", TopOf(kTile)));
    ASSERT_EQ(editor().currentSelection, kTile);
    Run("f1 key tap U\n");
    ASSERT_FLOAT_EQ(Tile(kTile).c, kRaised);
  }

  void Press(const std::string& name) {
    engine::GameObject* object = nullptr;
    for (engine::GameObject* candidate : world.AllObjects()) {
      if (candidate->name() == name) object = candidate;
    }
    ASSERT_NE(object, nullptr) << name;
    auto* widget = object->GetComponent<engine::Selectable>();
    ASSERT_NE(widget, nullptr) << name;
    ASSERT_TRUE(widget->IsInteractable() && object->activeInHierarchy()) << name << " cannot be pressed now";
    widget->Press();
  }

  bool UntilScene(const std::string& scene) {
    for (int i = 0; i < 600; ++i) {
      if (world.scenes().activeSceneName() == scene && GameState::Existing() &&
          GameState::Existing()->state != State::LOADING) {
        return true;
      }
      Frames(1);
    }
    return false;
  }

  // The tile's centre in the level file once every save has landed.
  float SavedHeight() {
    MapManager::FinishPendingSaves(std::chrono::seconds(5));
    const std::unique_ptr<VornMap> saved = VornMap::Load(DataFile("level1.xml").string());
    return saved ? saved->Get(kTile)->c : -1000.0f;
  }
};

enum class Way { kPauseMainMenu, kTimeUpMainMenu, kNextLevel, kPauseRestart, kTryAgain };

struct LeaveCase {
  const char* label;
  bool edit;
  Way way;
  float saved;  // the tile in the file afterwards
};

TEST_F(LeavingKeepsEditsTest, EachWayOutOfTheLevelKeepsOrDropsTheEditsAndTheNextPlayStartsFromTheFile) {
  const LeaveCase cases[] = {
      {"main menu from the pause panel", true, Way::kPauseMainMenu, kRaised},
      {"main menu from the time-up panel", true, Way::kTimeUpMainMenu, kRaised},
      {"next level", true, Way::kNextLevel, kRaised},
      {"start again from the pause panel", true, Way::kPauseRestart, kGround},
      {"try again once the time is up", true, Way::kTryAgain, kGround},
      {"main menu without an edit", false, Way::kPauseMainMenu, kGround},
  };
  const auto leave = [&](Way way) {
    switch (way) {
      case Way::kPauseMainMenu:
        if (!gs().isPause()) Pause();
        Press("PauseMainMenu");
        Press("ConfirmLeave");
        ASSERT_TRUE(UntilScene(content::kIntroSceneName));
        break;
      case Way::kTimeUpMainMenu:
        gs().state = State::ENDGAME;
        Frames(2);
        Press("OutMainMenu");
        ASSERT_TRUE(UntilScene(content::kIntroSceneName));
        break;
      case Way::kNextLevel:
        gs().state = State::ENDLEVEL;
        Frames(2);
        Press("NextLevel");
        ASSERT_TRUE(UntilScene(content::kGameSceneName));
        ASSERT_EQ(gs().settings.currentlevel, 2);
        break;
      case Way::kPauseRestart:
        Press("PauseRestart");
        Press("ConfirmRestart");
        ASSERT_TRUE(UntilScene(content::kGameSceneName));
        break;
      case Way::kTryAgain:
        gs().state = State::ENDGAME;
        Frames(2);
        Press("TryAgain");
        ASSERT_TRUE(UntilScene(content::kGameSceneName));
        break;
    }
  };
  for (const LeaveCase& c : cases) {
    SCOPED_TRACE(c.label);
    std::filesystem::remove(DataFile("level1.xml"));
    std::filesystem::remove(DataFile("level2.xml"));
    Play();
    const std::string copied = ReadText(DataFile("level1.xml"));  // the packaged level, as first played
    if (c.edit) {
      ASSERT_NO_FATAL_FAILURE(RaiseTheTile());
    }
    ASSERT_NO_FATAL_FAILURE(leave(c.way));
    EXPECT_FLOAT_EQ(SavedHeight(), c.saved);
    if (!c.edit) {
      EXPECT_EQ(ReadText(DataFile("level1.xml")), copied) << "an unedited level is not rewritten";
      EXPECT_EQ(MapManager::Instance()->saveTally->asked.load(), 0);
    }

    // The next play of the level starts from the file.
    Play();
    EXPECT_FLOAT_EQ(Tile(kTile).c, c.saved);
  }
}

TEST_F(LeavingKeepsEditsTest, QuittingTheGameSavesTheEditsBeforeTheExitAbandonsPendingSaves) {
  // A save is still in its pause when the edit is made and the game quits: the quit's save
  // waits for it, and the exit writes it without waiting the pause out.
  MapManager::SetSavePauseForTesting(std::chrono::seconds(60));
  Play();
  MapManager::Instance()->Save(DataFile("level1.xml").string(), *MapManager::Instance()->getMap());
  ASSERT_NO_FATAL_FAILURE(RaiseTheTile());
  world.NotifyQuit();
  const auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(MapManager::FinishPendingSaves(std::chrono::seconds(5)));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  MapManager::AbandonPendingSaves();
  const std::unique_ptr<VornMap> saved = VornMap::Load(DataFile("level1.xml").string());
  ASSERT_NE(saved, nullptr);
  EXPECT_FLOAT_EQ(saved->Get(kTile)->c, kRaised);
}

}  // namespace
}  // namespace orbwander::test
