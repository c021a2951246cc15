// The program started again on the data folder that an earlier run left behind: the settings
// are the ones the game itself wrote when the player won a level and went on, not a file
// written to agree with the title screen.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "content/GameScene.h"
#include "core/CoreTestEnv.h"
#include "core/GameState.h"
#include "core/NameManager.h"
#include "core/Settings.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Screen.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "mapview/MapManager.h"
#include "progress/BestTimes.h"
#include "progress/TimeText.h"
#include "support/Frames.h"
#include "support/Objects.h"
#include "terrain/VornMap.h"

namespace orbwander::test {
namespace {

std::string SolveScript(int level) {
  std::ifstream in(std::string(ORBWANDER_TEST_DATA) + "/../levels/solve-level" + std::to_string(level) + ".txt");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The frame count the solve script was planned for ("# frames <n>").
int SolveFrames(const std::string& script) {
  const std::size_t at = script.find("# frames ");
  return at == std::string::npos ? 0 : std::stoi(script.substr(at + 9));
}

class RelaunchTest : public CoreTest {
 protected:
  RelaunchTest() : previousAssets_(engine::Resources::Root()) {
    engine::Resources::SetRoot(ORBWANDER_ASSETS);
    engine::Screen::SetSize(1280, 720);
  }
  ~RelaunchTest() override {
    Quit();
    MapManager::AbandonPendingSaves();
    engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
    engine::Resources::SetRoot(previousAssets_);
  }

  // A new run of the program, reading its input from `script`.
  void Launch(const std::string& script) {
    world_ = std::make_unique<engine::World>();
    world_->AddSubsystem(std::make_unique<engine::AudioSystem>(*world_, engine::AudioOutput::Manual));
    world_->GetSubsystem<engine::UiSystem>();
    world_->GetSubsystem<engine::InputSystem>().SetBackend(
        std::make_unique<engine::ScriptedInput>(engine::ParseScript(script)));
    content::RegisterGameScene(*world_);
    content::RegisterIntroScene(*world_);
  }
  // The run ends as the program's does: every component told, then everything gone.
  void Quit() {
    if (!world_) return;
    world_->NotifyQuit();
    world_.reset();
  }

  void Frames(int n) { engine::test::RunFrames(*world_, n); }
  bool FramesUntil(const std::function<bool()>& condition, int limit) {
    return engine::test::RunFramesUntil(*world_, condition, limit) > 0;
  }
  engine::GameObject* Named(const std::string& name) const { return engine::test::Named(*world_, name); }
  std::string LevelNumberShown() const { return TextOf("LevelNumber"); }
  std::string TextOf(const std::string& name) const { return engine::test::TextOf(*world_, name); }
  // The map the running level was loaded from.
  std::string MapPlayed() const {
    const MapManager* manager = MapManager::Existing();
    const VornMap* map = manager ? manager->getMap() : nullptr;
    return map && map->id ? *map->id : "<none>";
  }

  std::unique_ptr<engine::World> world_;
  std::filesystem::path previousAssets_;
};

// A first run wins level 2 from a fresh data folder (as `--level 2` starts it) and goes on to
// level 3 with Return; the program ends there. The next run opens on the title: it must offer
// level 3, and Play must start level 3.
TEST_F(RelaunchTest, PlayOnTheFirstTitleAfterARestartStartsTheLevelTheTitleShows) {
  const std::string solve = SolveScript(2);
  const int frames = SolveFrames(solve);
  ASSERT_GT(frames, 0) << "no solve script for level 2";
  Launch(solve + "f" + std::to_string(frames) + " key tap Return\n");
  GameState* first = GameState::Instance();
  first->settings.currentlevel = 2;
  first->settings.Save();
  ASSERT_TRUE(world_->scenes().LoadScene(content::kGameSceneName));
  ASSERT_TRUE(FramesUntil([] { return GameState::Existing()->state == State::ENDLEVEL; }, frames))
      << "level 2 not won by its solve script";
  ASSERT_TRUE(FramesUntil([&] { return MapPlayed() == "level3"; }, 400)) << "Return did not go on to level 3";
  Quit();
  ASSERT_EQ(GameState::Existing(), nullptr);

  const Settings left = Settings::Load();
  ASSERT_EQ(left.maxlevel, 3);

  Launch("");
  ASSERT_TRUE(world_->scenes().LoadScene(content::kIntroSceneName));
  Frames(2);
  EXPECT_EQ(LevelNumberShown(), "3");
  engine::GameObject* play = Named("Play");
  ASSERT_NE(play, nullptr);
  play->GetComponent<engine::Selectable>()->Press();
  ASSERT_TRUE(FramesUntil(
      [&] {
        const GameState* gs = GameState::Existing();
        return gs && gs->state == State::RUNNING && world_->Find(NameManager::LevelController) && Named("IStatus");
      },
      400));
  EXPECT_EQ(MapPlayed(), "level3");
  EXPECT_EQ(GameState::Existing()->settings.currentlevel, 3);
  EXPECT_EQ(Settings::Load().maxlevel, 3);
}

// A won level opens the next one however the player leaves it: the end panel's main menu, or
// closing the game on the panel. The next run's title offers level 3.
TEST_F(RelaunchTest, AWinOpensTheNextLevelWhicheverWayThePlayerLeaves) {
  const std::string solve = SolveScript(2);
  const int frames = SolveFrames(solve);
  ASSERT_GT(frames, 0) << "no solve script for level 2";
  for (const bool mainMenu : {true, false}) {
    SCOPED_TRACE(mainMenu ? "main menu" : "closed on the panel");
    std::filesystem::remove(DataFile("settings.xml"));
    Launch(solve);
    GameState* first = GameState::Instance();
    first->settings.currentlevel = 2;
    first->settings.Save();
    ASSERT_TRUE(world_->scenes().LoadScene(content::kGameSceneName));
    ASSERT_TRUE(FramesUntil([] { return GameState::Existing()->state == State::ENDLEVEL; }, frames))
        << "level 2 not won by its solve script";
    if (mainMenu) {
      ASSERT_TRUE(FramesUntil([&] { return Named("EndMainMenu") && Named("EndMainMenu")->activeInHierarchy(); }, 120));
      Named("EndMainMenu")->GetComponent<engine::Selectable>()->Press();
      ASSERT_TRUE(FramesUntil([&] { return Named("LevelNumber") != nullptr; }, 400)) << "no title screen";
    }
    Quit();

    EXPECT_EQ(Settings::Load().maxlevel, 3);
    Launch("");
    ASSERT_TRUE(world_->scenes().LoadScene(content::kIntroSceneName));
    Frames(2);
    EXPECT_EQ(LevelNumberShown(), "3");
    Quit();
  }
}

// The best time a win leaves is the one the next run's chooser shows; the same run played
// again ties it, which the won panel does not call a new best.
TEST_F(RelaunchTest, TheNextRunsChooserShowsTheBestTimeAWinLeft) {
  const std::string solve = SolveScript(2);
  const int frames = SolveFrames(solve);
  ASSERT_GT(frames, 0) << "no solve script for level 2";
  std::int64_t won = 0;
  for (const bool again : {false, true}) {
    SCOPED_TRACE(again ? "the same run again" : "the first win");
    Launch(solve);
    GameState* gs = GameState::Instance();
    gs->settings.currentlevel = 2;
    gs->settings.Save();
    ASSERT_TRUE(world_->scenes().LoadScene(content::kGameSceneName));
    ASSERT_TRUE(FramesUntil([] { return GameState::Existing()->state == State::ENDLEVEL; }, frames))
        << "level 2 not won by its solve script";
    Frames(1);
    const std::int64_t run = TimeText::Hundredths(GameState::Existing()->time);
    const std::string clock = TimeText::Clock(run);
    if (!again) {
      won = run;
      EXPECT_EQ(TextOf("BestTime"), "New best! " + clock);
    } else {
      ASSERT_EQ(run, won) << "the solve run is not the same run twice";
      EXPECT_EQ(TextOf("BestTime"), "Time " + clock + ", best " + clock);
    }
    Quit();
    const std::optional<BestTime> kept = BestTimes::Load().Best(2);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->hundredths, won);

    Launch("f2 key tap LeftArrow\n");
    ASSERT_TRUE(world_->scenes().LoadScene(content::kIntroSceneName));
    Frames(1);
    EXPECT_EQ(LevelNumberShown(), "3");
    EXPECT_EQ(TextOf("BestTime"), "Not won yet");
    Frames(3);
    ASSERT_EQ(LevelNumberShown(), "2") << "the left arrow did not move the chooser";
    EXPECT_EQ(TextOf("BestTime"), "Best " + clock);
    Quit();
  }
}

}  // namespace
}  // namespace orbwander::test
