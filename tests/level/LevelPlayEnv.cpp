#include "level/LevelPlayEnv.h"

#include "core/GameState.h"
#include "core/NameManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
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

LevelPlayTest::LevelPlayTest() : previousAssets_(engine::Resources::Root()) {
  engine::Resources::SetRoot(std::filesystem::path(ORBWANDER_TEST_DATA) / "level_play");
  engine::Screen::SetSize(kScreenWidth, kScreenHeight);
  MapManager::SetSavePauseForTesting(kTestSavePause);
  world.AddSubsystem(std::make_unique<engine::AudioSystem>(world, engine::AudioOutput::Manual));
}

LevelPlayTest::~LevelPlayTest() {
  MapManager::AbandonPendingSaves();
  MapManager::SetSavePauseForTesting(MapManager::kSavePause);
  engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
  engine::Resources::SetRoot(previousAssets_);
}

void LevelPlayTest::Play(int levelNumber, const std::string& script, content::GameSceneOptions options) {
  world.GetSubsystem<engine::InputSystem>().SetBackend(
      std::make_unique<engine::ScriptedInput>(engine::ParseScript(script)));
  GameState* state = GameState::Instance();
  state->settings.currentlevel = levelNumber;
  state->settings.Save();
  content::RegisterGameScene(world, options);
  ASSERT_TRUE(world.scenes().LoadScene(content::kGameSceneName));
}

bool LevelPlayTest::FramesUntil(const std::function<bool()>& condition, int limit) {
  for (int i = 0; i < limit; ++i) {
    world.RunFrame(kFrame);
    if (condition()) return true;
  }
  return false;
}

GameState& LevelPlayTest::gs() const { return *GameState::Existing(); }

LevelState& LevelPlayTest::level() const {
  engine::GameObject* controller = world.Find(NameManager::LevelController);
  if (!controller || !controller->GetComponent<LevelState>()) throw std::logic_error("no level controller");
  return *controller->GetComponent<LevelState>();
}

engine::GameObject& LevelPlayTest::marble() const {
  engine::GameObject* found = world.Find(NameManager::Player);
  if (!found) throw std::logic_error("no marble");
  return *found;
}

engine::Vector3 LevelPlayTest::MarblePosition() const { return marble().transform().position(); }

}  // namespace orbwander::test
