#include <gtest/gtest.h>

#include <set>
#include <string>

#include "camera/CameraDriver.h"
#include "core/GameState.h"
#include "core/Settings.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "level/Follows.h"
#include "level/LevelPlayEnv.h"
#include "level/LevelState.h"
#include "level/PlayerController.h"
#include "mapview/MapManager.h"
#include "terrain/VornMap.h"

namespace orbwander::test {
namespace {

using engine::GameObject;
using engine::Vector3;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tol = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

TEST_F(LevelPlayTest, CurrentLevelZeroPlaysLevelOneAndStoresIt) {
  Play(0);
  Frames(1);
  EXPECT_EQ(gs().settings.currentlevel, 1);
  EXPECT_EQ(Settings::Load().currentlevel, 1);
  ASSERT_NE(MapManager::Instance()->getMap(), nullptr);
  EXPECT_EQ(MapManager::Instance()->getMap()->id, "level1");
}

// No packaged text for level 7: the terrain is generated, written to the level's file and
// played from it, with the marble on its start tile and its ten targets counted.
TEST_F(LevelPlayTest, ALevelWithoutPackagedTextIsGeneratedWrittenAndPlayed) {
  Play(7);
  Frames(2);
  const VornMap* map = MapManager::Instance()->getMap();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->id, "level7");
  std::unique_ptr<VornMap> stored = VornMap::Load(DataFile("level7.xml").string());
  ASSERT_NE(stored, nullptr);
  ASSERT_TRUE(stored->tiles.has_value());
  EXPECT_EQ(stored->tiles->size(), 50u * 50u);
  EXPECT_EQ(stored->startx, map->startx);
  EXPECT_EQ(stored->startz, map->startz);

  const float x = static_cast<float>(map->startx);
  const float z = static_cast<float>(map->startz);
  ExpectNear(MarblePosition(), Vector3(x, map->GetY(x + 0.5f, z + 0.5f) + 0.5f, z), 0.05f);
  ASSERT_TRUE(map->targets.has_value());
  EXPECT_EQ(gs().maxtarget, static_cast<std::int32_t>(map->targets->size()));
  EXPECT_GT(gs().maxtarget, 0);
}

// level2 (tests/data/level_play): 3 x 3 tiles at height 1, start (1, 1), a tetrahedron on the
// tile (7, 7) that the map does not hold and a follower "blue" at (2, 2).
TEST_F(LevelPlayTest, TargetsOffTheMapAndFollowersAreSpawnedAsTheMapSays) {
  Play(2);
  Frames(1);
  GameObject* lost = world.Find("tetrahedron");
  ASSERT_NE(lost, nullptr);
  // Half a unit above the hole that a missing tile reads as.
  ExpectNear(lost->transform().position(), Vector3(7, -99.5f, 7));

  GameObject* blue = world.Find(LevelState::kFollowerType);
  ASSERT_NE(blue, nullptr);
  ExpectNear(blue->transform().position(), Vector3(2, 1.5f, 2));
  ASSERT_NE(blue->GetComponent<Follows>(), nullptr);
  EXPECT_EQ(blue->GetComponent<Follows>()->player.get(), &marble());
  // Both pieces are to be collected (the follower by its home), wherever they stand.
  EXPECT_EQ(gs().maxtarget, 2);
  ExpectNear(MarblePosition(), Vector3(1, 1.5f, 1));
}

// ---- what each state shows and holds ------------------------------------------------------------

constexpr const char* kPanels[] = {"MainUI", "StartUI", "StopUI", "AllTargetUI", "OutTimeUI"};

struct PanelCase {
  const char* name;
  State initialState;
  void (*act)(GameState&);
  std::set<std::string> shown;
  bool marbleControlled;
  bool demoMode;
};

class Panels : public LevelPlayTest, public testing::WithParamInterface<PanelCase> {};

TEST_P(Panels, FollowTheState) {
  const PanelCase& c = GetParam();
  content::GameSceneOptions options;
  options.initialState = c.initialState;
  Play(1, "", options);
  GameObject* gui = world.Find(LevelState::kGuiName);
  ASSERT_NE(gui, nullptr);
  for (const char* panel : kPanels) {
    if (!world.Find(panel)) GameObject::Create(panel, gui);
  }
  Frames(2);
  c.act(gs());
  Frames(3);

  for (const char* panel : kPanels) {
    engine::Transform* child = gui->transform().Find(panel);
    ASSERT_NE(child, nullptr) << panel;
    EXPECT_EQ(child->gameObject().activeSelf(), c.shown.count(panel) == 1) << panel;
  }
  EXPECT_EQ(marble().GetComponent<PlayerController>()->enabled, c.marbleControlled);
  EXPECT_EQ(world.Find("MainCamera")->GetComponent<CameraDriver>()->demoMode, c.demoMode);
}

INSTANTIATE_TEST_SUITE_P(
    Level, Panels,
    testing::Values(
        PanelCase{"running", State::RUNNING, [](GameState&) {}, {"MainUI"}, true, false},
        PanelCase{"paused", State::RUNNING, [](GameState& g) { g.Pause(); }, {"MainUI", "StopUI"}, false, false},
        // Pausing without stopping time (the status toggle) holds the marble all the same.
        PanelCase{"pausedWithTimeRunning",
                  State::RUNNING,
                  [](GameState& g) { g.state = State::PAUSE; },
                  {"MainUI", "StopUI"},
                  false,
                  false},
        PanelCase{
            "allTargets", State::RUNNING, [](GameState& g) { g.EndLevel(); }, {"MainUI", "AllTargetUI"}, false, false},
        PanelCase{
            "outOfTime", State::RUNNING, [](GameState& g) { g.EndGame(); }, {"MainUI", "OutTimeUI"}, false, false},
        // Slow motion (the game state leaves the scale alone while the guide video plays).
        PanelCase{"slowMotion",
                  State::RUNNING,
                  [](GameState& g) {
                    g.state = State::VIDEO;
                    engine::Time::SetTimeScale(0.5f);
                  },
                  {"MainUI"},
                  false,
                  false},
        PanelCase{"titleDemo", State::START, [](GameState&) {}, {"StartUI"}, false, true}),
    [](const testing::TestParamInfo<PanelCase>& param) { return std::string(param.param.name); });

// ---- respawns -----------------------------------------------------------------------------------

struct SpawnCase {
  const char* name;
  Vector3 spawnPoint;
  Vector3 marble;  // where the respawn puts it
};

class SpawnPosition : public LevelPlayTest, public testing::WithParamInterface<SpawnCase> {};

// On the title screen a respawn does not wait for the fade: the marble moves in the next frame.
TEST_P(SpawnPosition, IsAboveTheGroundUnderTheSpawnPoint) {
  const SpawnCase& c = GetParam();
  content::GameSceneOptions options;
  options.initialState = State::START;
  Play(1, "", options);
  Frames(5);
  marble().transform().SetPosition(Vector3(8, 1.5f, 2));
  level().spawnPoint->transform().SetPosition(c.spawnPoint);
  level().respawn();
  EXPECT_TRUE(level().respawning);
  Frames(1);
  EXPECT_FALSE(level().respawning);
  EXPECT_TRUE(level().sceneStarting);
  ExpectNear(MarblePosition(), c.marble, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Level, SpawnPosition,
                         testing::Values(SpawnCase{"startTile", {0, 1.5f, 1}, {0, 1.5f, 1}},
                                         // A collected target's height does not matter: the ground under it does.
                                         SpawnCase{"aboveATile", {3, 7, 2}, {3, 1.5f, 2}},
                                         // Nothing under it: the nearest tile with ground, (0, 1).
                                         SpawnCase{"offTheMap", {-3, 5, 1}, {0, 1.5f, 1}}),
                         [](const testing::TestParamInfo<SpawnCase>& param) { return std::string(param.param.name); });

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// level5 (tests/data/level_play): 5 x 3 tiles at height 1 whose start tile (2, 1) was saved
// lowered to 0, which reads back as a hole. Its four neighbours are equally near; the lowest x
// wins.
TEST_F(LevelPlayTest, AStartOverAHolePutsTheMarbleOnTheNearestGroundAndSaysSo) {
  engine::LogCapture log;
  Play(5);
  Frames(2);
  ExpectNear(MarblePosition(), Vector3(1, 1.5f, 1), 0.05f);
  ExpectNear(level().spawnPoint->transform().position(), Vector3(1, 1.5f, 1));
  EXPECT_TRUE(
      log.Contains("level5: the start tile (2, 1) is over a hole; the marble is put on the nearest ground "
                   "tile (1, 1)"))
      << log.text();

  // A spawn point over the hole (a target collected there) sends the marble to ground too, and
  // moves for good: the second fall neither searches nor warns again.
  level().spawnPoint->transform().SetPosition(Vector3(2.2f, 1.5f, 0.9f));
  for (int fall = 0; fall < 2; ++fall) {
    SCOPED_TRACE(fall);
    marble().transform().SetPosition(Vector3(3, 1.5f, 2));
    level().respawn();
    ASSERT_TRUE(FramesUntil([&] { return !level().respawning; }, 300));
    ExpectNear(MarblePosition(), Vector3(1, 1.5f, 1), 0.05f);
  }
  EXPECT_EQ(Count(log.text(), "the spawn point (2, 1) is over a hole"), 1u) << log.text();
}

TEST_F(LevelPlayTest, ARespawnDuringTheFadeInStopsItAndFadesOutFromWhereItWas) {
  Play(1);
  Frames(10);
  const float alpha = level().FadeImg->color.a;
  ASSERT_GT(alpha, 0.3f);
  ASSERT_LT(alpha, 0.99f);
  level().respawn();
  EXPECT_FALSE(level().sceneStarting);
  Frames(1);
  EXPECT_GT(level().FadeImg->color.a, alpha);
  EXPECT_TRUE(level().respawning);
  // The camera lets go of the marble while the screen is dark.
  EXPECT_EQ(world.Find("MainCamera")->GetComponent<CameraDriver>()->target.get(), nullptr);
}

TEST_F(LevelPlayTest, WithoutAFadeImageARespawnWaitsForTheTitleScreen) {
  Play(1);
  Frames(2);
  level().FadeImg = nullptr;
  const Vector3 away(3.5f, 1.5f, 2);  // clear of both targets
  marble().transform().SetPosition(away);
  level().respawn();
  Frames(30);
  EXPECT_TRUE(level().respawning);
  EXPECT_TRUE(level().sceneEnding);
  EXPECT_NEAR(MarblePosition().x, away.x, 0.05f);
  gs().state = State::START;
  Frames(1);
  EXPECT_FALSE(level().respawning);
  ExpectNear(MarblePosition(), Vector3(0, 1.5f, 1), 0.05f);
}

}  // namespace
}  // namespace orbwander::test
