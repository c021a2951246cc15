/*
 * Follows the map manager's draw loop frame by frame by counting the tile objects under the map
 * root. Loading lists the tiles near the start and draws one; each later frame works off a budget
 * of draw steps, which stays at its initial value until a resync takes a new one from the measured
 * frame rate. A resync needs a marble named "Player" and a period that has run past its limit, so
 * the tests create the marble and set the period by hand to bring one on. The last tests cover the
 * removal of distant tiles and the replacement of the root.
 */
#include <cmath>
#include <limits>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "MapViewTestEnv.h"
#include "core/GameState.h"
#include "terrain/VornMap.h"

namespace orbwander::test {
namespace {

using engine::GameObject;
using engine::Vector3;

// A drawn tile has exactly one UP side, so counting those counts tiles and leaves out walls and
// undersides.
int TilesDrawn(const MapManager& manager) { return CountSides(*manager.gameobject.get(), "UP"); }

TEST_F(MapViewTest, UntilTheFirstResyncFiveTilesAreDrawnAFrameAroundTheStart) {
  WriteFlatLevel("flat", 30, 30, 0, 0, 15, 15);
  MapManager* manager = MapManager::Instance();
  manager->LoadMap("flat");
  // SyncKeys around the start lists every tile within 50: the whole grid.
  EXPECT_EQ(manager->numsynckeys, 900);
  EXPECT_EQ(TilesDrawn(*manager), 1) << "CreateMap draws one step";
  ASSERT_NE(Child(*manager->gameobject.get(), "15,15"), nullptr) << "nearest first: the start tile";

  for (int frame = 1; frame <= 12; ++frame) {
    Frames(1);
    // The initial rate of 50 gives five steps, so frame 12 ends at 61 tiles.
    ASSERT_EQ(TilesDrawn(*manager), 1 + 5 * frame) << "after frame " << frame;
  }
  // Every drawn tile has its top and underside; the grid's edge tiles have walls too.
  GameObject& root = *manager->gameobject.get();
  EXPECT_EQ(CountSides(root, "INTERNALUP"), TilesDrawn(*manager));
  // Neighbours of equal height need no wall between them, which leaves two sides for each inner
  // tile.
  EXPECT_EQ(CountAllSides(root), 2 * TilesDrawn(*manager)) << "the first 61 tiles are inner tiles of a flat grid";

  // Without a marble there is no resync: the budget stays the initial one.
  Frames(90);
  // 12 and 90 frames make 102, so 511 of the 900 tiles are drawn and the queue has not run dry.
  EXPECT_EQ(TilesDrawn(*manager), 1 + 5 * 102);
}

// Halves round to the even neighbour, so 9.5 and 10.5 both give 10. The steps are the rounded rate
// divided by ten with the remainder dropped: 9 gives 0 and draws nothing.
struct FpsCase {
  double measured;
  int rounded;
  int steps;
};

TEST_F(MapViewTest, TheMeasuredFrameRateSetsTheDrawStepsAtEachResync) {
  const FpsCase cases[] = {
      {9.4, 9, 0}, {9.5, 10, 1}, {10.5, 10, 1}, {19.5, 20, 2}, {59.6, 60, 6}, {60.5, 60, 6}, {0.0, 0, 0},
  };
  WriteFlatLevel("flat", 30, 30, 0, 0, 15, 15);
  GameObject* player = GameObject::Create("Player");
  player->transform().SetPosition(Vector3(15, 1.5f, 15));
  GameState* game = GameState::Instance();
  // An enabled GameState would overwrite fps with its own measurement on the next frame.
  game->enabled = false;  // the test sets the measured rate
  for (const FpsCase& c : cases) {
    SCOPED_TRACE(c.measured);
    // A new manager starts each case with one tile drawn and the initial rate, so nothing carries
    // over from the case before.
    MapManager* manager = FreshManager();
    manager->LoadMap("flat");
    ASSERT_EQ(TilesDrawn(*manager), 1);
    game->fps = c.measured;
    // Already past the limit of 1.5, so the very next frame resyncs.
    manager->period = 1.6f;
    Frames(1);
    EXPECT_EQ(manager->fps, c.rounded);
    EXPECT_FLOAT_EQ(manager->period, static_cast<float>(kFrame)) << "resynced, then this frame's time added";
    EXPECT_EQ(TilesDrawn(*manager), 1 + c.steps);
    Frames(1);
    // The second frame has no resync and draws with the same budget again.
    EXPECT_EQ(TilesDrawn(*manager), 1 + 2 * c.steps);
  }
}

TEST_F(MapViewTest, FrameRatesBeyondAnyIntegerDoNotBreakTheConversion) {
  // Converting an infinite or NaN double to an integer is undefined in C++, so these values need
  // results of their own.
  EXPECT_EQ(MapManager::RoundedFps(std::numeric_limits<double>::infinity()), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(MapManager::RoundedFps(std::nan("")), 0);
  EXPECT_EQ(MapManager::DrawStepsFor(-5), 0);

  // A paused game measures an unbounded rate; the next frame draws what is pending and stops.
  WriteFlatLevel("flat", 10, 10, 0, 0, 5, 5);
  GameObject::Create("Player")->transform().SetPosition(Vector3(5, 1.5f, 5));
  GameState* game = GameState::Instance();
  game->enabled = false;
  game->fps = std::numeric_limits<double>::infinity();
  MapManager* manager = MapManager::Instance();
  manager->LoadMap("flat");
  manager->period = 1.6f;
  Frames(1);
  // The budget is far larger than the queue, so the loop has to end when the queue is empty: 10 x
  // 10 tiles.
  EXPECT_EQ(TilesDrawn(*manager), 100);
}

TEST_F(MapViewTest, TheFirstResyncComesOnceMoreThanOnePointFourSecondsHavePassed) {
  WriteFlatLevel("flat", 30, 30, 0, 0, 15, 15);
  GameObject::Create("Player")->transform().SetPosition(Vector3(15, 1.5f, 15));
  GameState* game = GameState::Instance();
  game->enabled = false;
  game->fps = 20;
  MapManager* manager = MapManager::Instance();
  manager->LoadMap("flat");
  // Frames of 0.03 s: at frame k's test period is 0.1 + 0.03 (k - 1), above 1.5 from frame 48
  // on (1.51; frame 47 sees 1.48), well clear of the limit.
  for (int i = 0; i < 47; ++i) world_.RunFrame(0.03);
  // Still the initial rate, not the measured 20, so no resync has happened yet.
  EXPECT_EQ(manager->fps, 50);
  EXPECT_EQ(TilesDrawn(*manager), 1 + 5 * 47);
  world_.RunFrame(0.03);
  EXPECT_EQ(manager->fps, 20);
  // The resync comes before the drawing in the same frame: 236 tiles so far, then two steps for a
  // rate of 20.
  EXPECT_EQ(TilesDrawn(*manager), 1 + 5 * 47 + 2);
}

TEST_F(MapViewTest, TilesFarFromTheMarbleAreRemovedAfterItMoves) {
  WriteFlatLevel("strip", 40, 1);
  GameState::Instance();  // measures the frame rate from the first frame on
  GameObject* player = GameObject::Create("Player");
  player->transform().SetPosition(Vector3(0, 1.5f, 0));
  MapManager* manager = MapManager::Instance();
  // Set before loading, because the first list of tiles is made with it: x 0 to 3 around the
  // start.
  manager->range = 3;
  manager->LoadMap("strip");
  Frames(2);
  GameObject& root = *manager->gameobject.get();
  auto names = [&root] {
    std::set<std::string> found;
    for (GameObject* tile : Children(root)) found.insert(tile->name());
    return found;
  };
  EXPECT_EQ(names(), (std::set<std::string>{"0,0", "1,0", "2,0", "3,0"}));

  // x 20.4 counts as tile 20, so the range of 3 covers 17 to 23 and shares no tile with the old
  // one.
  player->transform().SetPosition(Vector3(20.4f, 1.5f, 0));
  manager->period = 1.6f;
  Frames(1);
  EXPECT_EQ(manager->numsynckeys, 7 + 4) << "seven tiles to add around x 20, four to remove";
  Frames(3);
  EXPECT_EQ(names(), (std::set<std::string>{"17,0", "18,0", "19,0", "20,0", "21,0", "22,0", "23,0"}));
  VornMap& map = *manager->getMap();
  // The two ends of the removed stretch stand for all four tiles. They stay in the map and only
  // their flags change, so they can be drawn again later.
  for (std::int64_t x : {0, 3}) {
    const VornTile& tile = map.map.At(TileKey{x, 0});
    EXPECT_FALSE(tile.draw);
    EXPECT_TRUE(tile.garbage);
    EXPECT_FALSE(tile.border);
  }
  EXPECT_TRUE(map.map.At(TileKey{20, 0}).draw);
}

TEST_F(MapViewTest, CreateMapDestroysTheOldRootAtOnce) {
  MapManager* manager = MapManager::Instance();
  manager->LoadMap("packed");
  Frames(1);
  GameObject* oldRoot = GameObject::Find("packed");
  ASSERT_NE(oldRoot, nullptr);
  // A Ref turns false once its object is destroyed, where a raw pointer would be left dangling.
  engine::Ref<GameObject> oldTile = Child(*oldRoot, "1,1");
  engine::Ref<GameObject> oldSide = Child(*oldTile.get(), "UP");

  // Only the root's name differs from the loaded level; the manager keeps the map it holds.
  manager->CreateMap("elsewhere");
  EXPECT_EQ(GameObject::Find("packed"), nullptr) << "gone in the same frame";
  EXPECT_FALSE(oldTile);
  EXPECT_FALSE(oldSide);
  GameObject* root = GameObject::Find("elsewhere");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(manager->gameobject.get(), root);
  EXPECT_EQ(manager->lastmap, "packed");
  EXPECT_EQ(manager->currentmap, "elsewhere");
  EXPECT_EQ(root->transform().position(), Vector3(0, 0, 0));
  // No frame has run since CreateMap, so this is the start tile it draws itself, and the parent
  // check shows that it hangs under the new root.
  GameObject* startTile = GameObject::Find("1,1");
  ASSERT_NE(startTile, nullptr);
  EXPECT_EQ(startTile->transform().parent(), &root->transform());
}

}  // namespace
}  // namespace orbwander::test
