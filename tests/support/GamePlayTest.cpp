/*
 * Prepares shared settings for a game scene test and resets them in the destructor. The asset root
 * returns to the one found at the start, while the screen size and save pause go back to their
 * defaults. LoadGameScene has to succeed before the level and marble accessors are of use; they
 * look their object up by name on each call.
 */
#include "support/GamePlayTest.h"

#include <chrono>
#include <stdexcept>

#include "core/GameState.h"
#include "core/NameManager.h"
#include "engine/platform/Screen.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "level/LevelState.h"
#include "mapview/MapManager.h"

namespace orbwander::test {

namespace {
constexpr std::chrono::milliseconds kTestSavePause{20};
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 720;
}  // namespace

GamePlayTest::GamePlayTest() : previousAssets_(engine::Resources::Root()) {
  engine::Screen::SetSize(kScreenWidth, kScreenHeight);
  MapManager::SetSavePauseForTesting(kTestSavePause);
}

GamePlayTest::~GamePlayTest() {
  MapManager::AbandonPendingSaves();
  MapManager::SetSavePauseForTesting(MapManager::kSavePause);
  engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
  engine::Resources::SetRoot(previousAssets_);
}

void GamePlayTest::UseAssets(const std::filesystem::path& folder) { engine::Resources::SetRoot(folder); }

bool GamePlayTest::LoadGameScene(int levelNumber, const content::GameSceneOptions& options) {
  GameState* state = GameState::Instance();
  // Stored before the scene is registered and loaded, so anything that runs during the load
  // already sees this level.
  state->settings.currentlevel = levelNumber;
  state->settings.Save();
  content::RegisterGameScene(world, options);
  return world.scenes().LoadScene(content::kGameSceneName);
}

GameState& GamePlayTest::gs() const {
  // Does not create a state, so a test that never loaded a game gets an exception.
  GameState* state = GameState::Existing();
  if (!state) throw std::logic_error("no game state");
  return *state;
}

LevelState& GamePlayTest::level() const {
  engine::GameObject* controller = world.Find(NameManager::LevelController);
  // Covers both a missing object and one without the component.
  if (!controller || !controller->GetComponent<LevelState>()) throw std::logic_error("no level controller");
  return *controller->GetComponent<LevelState>();
}

engine::GameObject& GamePlayTest::marble() const {
  engine::GameObject* found = world.Find(NameManager::Player);
  if (!found) throw std::logic_error("no marble");
  return *found;
}

}  // namespace orbwander::test
