#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/GameState.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/time/Time.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"
#include "level/LevelPlayEnv.h"
#include "level/LevelState.h"
#include "level/PlayerController.h"
#include "level/TargetScript.h"
#include "mapview/MapManager.h"
#include "terrain/VornMap.h"

namespace orbwander::test {
namespace {

using engine::GameObject;
using engine::Vector3;

constexpr float kTol = 0.05f;

// level1 (tests/data/level_play): a flat 10 x 3 strip at height 1, x 0..9 and z 0..2, start
// at (0, 1); tetrahedron targets at (2, 1) and (5, 1); a piece "nothing" the game has no
// template for at (1, 0).
const Vector3 kStart{0, 1.5f, 1};
const Vector3 kFirstTarget{2, 1.5f, 1};
const Vector3 kSecondTarget{5, 1.5f, 1};

void ExpectNear(const Vector3& actual, const Vector3& expected, float tol = kTol) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

std::vector<GameObject*> Targets() { return GameObject::FindGameObjectsWithTag(GameState::kTargetTag); }

TEST_F(LevelPlayTest, MarbleStandsOnTheStartTileAndTheTargetsAreSpawnedAndCounted) {
  Play(1);
  Frames(30);

  ExpectNear(MarblePosition(), kStart);
  EXPECT_LT(marble().GetComponent<engine::Rigidbody>()->speed(), 0.1f);
  ExpectNear(level().spawnPoint->transform().position(), kStart, 1e-4f);
  EXPECT_EQ(level().spawnPoint->name(), LevelState::kStartObjectName);

  // The piece without a template is skipped and not counted.
  const std::vector<GameObject*> targets = Targets();
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(gs().maxtarget, 2);
  EXPECT_EQ(gs().currenttarget, 0);
  EXPECT_EQ(gs().state, State::RUNNING);
  GameObject* holder = world.Find(LevelState::kTargetsObjectName);
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->layer(), engine::Layers::kIgnoreRaycast);
  EXPECT_EQ(holder->transform().parent(), &MapManager::Instance()->transform());
  for (GameObject* target : targets) {
    EXPECT_EQ(target->name(), "tetrahedron");
    EXPECT_EQ(target->layer(), engine::Layers::kIgnoreRaycast);
    EXPECT_EQ(target->transform().parent(), &holder->transform());
    EXPECT_NE(target->GetComponent<TargetScript>()->levelstate.get(), nullptr);
    const Vector3 at = target->transform().position();
    EXPECT_TRUE(glm::distance(at, kFirstTarget) < 1e-4f || glm::distance(at, kSecondTarget) < 1e-4f)
        << at.x << "," << at.y << "," << at.z;
  }

  // The first play copied the packaged level into the data folder and stored the level.
  EXPECT_TRUE(std::filesystem::exists(DataFile("level1.xml")));
  EXPECT_EQ(gs().settings.currentlevel, 1);
  EXPECT_FLOAT_EQ(gs().fulltime, 60.0f);
}

TEST_F(LevelPlayTest, TheLevelOpensWithAFadeInThatFreesTheCamera) {
  Play(1);
  Frames(1);
  engine::Image* fade = level().FadeImg.get();
  ASSERT_NE(fade, nullptr);
  EXPECT_TRUE(fade->enabled);
  EXPECT_GT(fade->color.a, 0.9f);
  EXPECT_TRUE(level().sceneStarting);
  // It covers the whole screen.
  const engine::Rect covered = fade->rectTransform().screenRect();
  EXPECT_TRUE(covered.Contains({0, 0}));
  EXPECT_TRUE(
      covered.Contains({static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())}));
  ASSERT_TRUE(FramesUntil([&] { return !level().sceneStarting; }, 90));
  EXPECT_FALSE(fade->enabled);
  EXPECT_EQ(fade->color, engine::Vector4(0, 0, 0, 0));
  EXPECT_FALSE(level().isSceneTransition());
}

TEST_F(LevelPlayTest, RollingOntoATargetCollectsItSavesTheMapAndMovesTheSpawnPoint) {
  Play(1, "f2 key down RightArrow\n");
  Frames(1);
  // The copy of the packaged level goes, so the file seen below is the save's.
  std::filesystem::remove(DataFile("level1.xml"));

  TargetScript* first = nullptr;
  for (GameObject* target : Targets()) {
    if (glm::distance(target->transform().position(), kFirstTarget) < 1e-3f)
      first = target->GetComponent<TargetScript>();
  }
  ASSERT_NE(first, nullptr);
  engine::Ref<TargetScript> firstRef(first);
  ASSERT_TRUE(FramesUntil([&] { return firstRef && firstRef->collected(); }, 120));

  ExpectNear(level().spawnPoint->transform().position(), kFirstTarget, 1e-4f);
  EXPECT_EQ(level().savesStarted(), 1);
  // Gone once it has shrunk away, and then counted.
  ASSERT_TRUE(FramesUntil([&] { return !firstRef; }, 30));
  Frames(1);
  EXPECT_EQ(gs().currenttarget, 1);

  // The write lands on a worker; give it a moment without running frames.
  for (int i = 0; i < 200 && !std::filesystem::exists(DataFile("level1.xml")); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::unique_ptr<VornMap> saved = VornMap::Load(DataFile("level1.xml").string());
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->id, "level1");
  EXPECT_EQ(saved->startx, 0);
}

TEST_F(LevelPlayTest, ATargetCollectedDuringTheLastSavesPauseIsSavedAfterItWithTheLatestTerrain) {
  // Long enough that the second target comes while the first save's pause still runs.
  MapManager::SetSavePauseForTesting(std::chrono::milliseconds(300));
  Play(1, "f2 key down RightArrow\n");
  ASSERT_TRUE(FramesUntil([&] { return level().savesStarted() == 1; }, 120));
  // Frames here run far faster than real time: let the writer finish its write first.
  for (int i = 0; i < 1000 && !MapManager::Instance()->saving->load(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(MapManager::Instance()->saving->load());
  // An edit between the two targets, off the marble's way.
  MapManager::Instance()->getMap()->SingleUp(8, 0, 2.0f);
  ASSERT_TRUE(FramesUntil([&] { return gs().currenttarget == 2; }, 120));
  EXPECT_EQ(level().savesStarted(), 2);
  // The target went through its collection all the same: the spawn point follows the marble.
  ExpectNear(level().spawnPoint->transform().position(), kSecondTarget, 1e-4f);

  const std::filesystem::path file = DataFile("level1.xml");
  const auto raised = [&] {
    const std::unique_ptr<VornMap> saved = VornMap::Load(file.string());
    return saved && saved->Get(TileKey{8, 0})->c == 3.0f;
  };
  for (int i = 0; i < 200 && !raised(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(raised()) << "written once the pause was over, not dropped";
  const SaveTally& tally = *MapManager::Instance()->saveTally;
  for (int i = 0; i < 200 && tally.written.load() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(tally.written.load(), 2);
}

TEST_F(LevelPlayTest, FallingIntoTheRespawnVolumePutsTheMarbleBackAfterTheFade) {
  Play(1, "f2 key down LeftArrow\nf40 key up LeftArrow\n");
  ASSERT_TRUE(FramesUntil([&] { return level().respawning; }, 240));
  EXPECT_LT(MarblePosition().y, 0.0f);
  EXPECT_TRUE(level().sceneEnding);

  // Black first: the marble stays where it fell until the fade-out is complete.
  engine::Image* fade = level().FadeImg.get();
  ASSERT_NE(fade, nullptr);
  int framesToBlack = 0;
  while (level().respawning && framesToBlack < 200) {
    EXPECT_LT(MarblePosition().y, 1.0f);
    Frames(1);
    ++framesToBlack;
  }
  ASSERT_FALSE(level().respawning);
  EXPECT_GT(framesToBlack, 30);
  EXPECT_GE(fade->color.a, LevelState::kBlackAlpha);
  ExpectNear(MarblePosition(), kStart, 1e-3f);
  EXPECT_EQ(marble().GetComponent<engine::Rigidbody>()->velocity(), Vector3(0));
  EXPECT_TRUE(level().sceneStarting);

  // Then the fade-in, with the marble resting on the start tile.
  ASSERT_TRUE(FramesUntil([&] { return !level().sceneStarting; }, 120));
  ExpectNear(MarblePosition(), kStart);
  EXPECT_EQ(gs().state, State::RUNNING);
}

TEST_F(LevelPlayTest, AllTargetsCollectedEndsTheLevelOneFrameAfterTheCountIsFull) {
  Play(1, "f2 key down RightArrow\n");
  ASSERT_TRUE(FramesUntil([&] { return gs().currenttarget == gs().maxtarget; }, 240));
  EXPECT_TRUE(Targets().empty());
  EXPECT_EQ(gs().state, State::RUNNING);
  Frames(1);
  EXPECT_EQ(gs().state, State::ENDLEVEL);
  // Play stops: time freezes from the next frame on, which holds the marble controller.
  const float time = gs().time;
  Frames(2);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_FALSE(marble().GetComponent<PlayerController>()->enabled);
  EXPECT_EQ(gs().time, time);
  EXPECT_EQ(gs().state, State::ENDLEVEL);
}

TEST_F(LevelPlayTest, TimeRunningOutEndsTheGame) {
  content::GameSceneOptions options;
  options.levelTime = 0.5f;
  GameState::Instance()->settings.tutorial = false;  // the walk-through would hold the clock
  Play(1, "", options);
  EXPECT_FLOAT_EQ(gs().fulltime, 0.5f);
  ASSERT_TRUE(FramesUntil([&] { return gs().state != State::RUNNING; }, 60));
  EXPECT_EQ(gs().state, State::ENDGAME);
  EXPECT_GE(gs().time, 0.5f);
  EXPECT_EQ(gs().currenttarget, 0);
  const float time = gs().time;
  Frames(2);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_EQ(gs().time, time);
  EXPECT_EQ(gs().state, State::ENDGAME);
}

}  // namespace
}  // namespace orbwander::test
