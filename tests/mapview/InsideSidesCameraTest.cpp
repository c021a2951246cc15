/*
 * Checks when a camera could see the inner sides of terrain columns, so that those sides have to
 * be drawn. The tests load flat levels, place a camera and ask CameraSeesInterior, first on the
 * map manager itself and then through the render system, where the manager has installed its
 * check. The answer depends on the camera's place and on the tiles still waiting to be synced, so
 * the parameterised cases empty that queue first while the next test asks with it full. The last
 * tests destroy the manager to see what the installed check then answers, alone and with a
 * successor.
 */
#include <limits>
#include <ostream>

#include <gtest/gtest.h>

#include "MapViewTestEnv.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "terrain/VornMap.h"

namespace orbwander::test {
namespace {

using engine::Camera;
using engine::GameObject;
using engine::Vector3;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Slightly less than the 50 tiles around the start that a new manager syncs.
constexpr float kDrawnRange = 48;

struct ViewCase {
  const char* what;
  Vector3 position;
  // A factor just below 1 lets the near plane touch the tops; one just above 1 keeps it clear of
  // them.
  float aboveReach;  // added to y, in units of the camera's near-plane reach
  bool orthographic;
  bool seesInside;
};

// GoogleTest finds this overload by argument-dependent lookup and names the case in a failure
// instead of dumping the struct's bytes.
void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.what; }

class InsideSides : public MapViewTest, public ::testing::WithParamInterface<ViewCase> {};

// A flat 30 by 30 level at height 1, fully drawn; a camera looking down from where the case
// puts it.
TEST_P(InsideSides, AreSeenByACameraThatReachesIntoTheTerrain) {
  const ViewCase& c = GetParam();
  WriteFlatLevel("flat", 30, 30, 0, 0, 15, 15);
  MapManager* manager = MapManager::Instance();
  manager->LoadMap("flat");
  GameObject* object = GameObject::Create("Main Camera");
  auto* camera = object->AddComponent<Camera>();
  camera->orthographic = c.orthographic;
  camera->orthographicSize = 40;
  // Scaling by the camera's own reach keeps the close cases close whatever its near distance and
  // field of view are: over tops at height 1, 0.95 reaches dip in and 1.05 stay out.
  object->transform().SetPosition(c.position + Vector3(0, c.aboveReach * camera->NearPlaneReach(), 0));
  // The 0.1 offsets keep the view off the exact vertical, where a look direction parallel to the
  // up axis leaves the roll undefined.
  object->transform().LookAt(c.position + Vector3(0.1f, -5, 0.1f));
  // Tiles still to be drawn can make the answer true by themselves, so the queue must be empty
  // before the camera's place alone decides.
  ASSERT_TRUE(FramesUntil([&] { return manager->getMap()->numSyncKeys() == 0; }));
  EXPECT_EQ(manager->CameraSeesInterior(*camera, kDrawnRange), c.seesInside) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InsideSides,
    ::testing::Values(ViewCase{"high above", {15, 10, 15}, 0, false, false},
                      ViewCase{"the near plane just above the tops", {15, 1, 15}, 1.05f, false, false},
                      ViewCase{"the near plane dipping into a column", {15, 1, 15}, 0.95f, false, true},
                      ViewCase{"inside a column", {15, 0.5f, 15}, 0, false, true},
                      ViewCase{"at a corner, dipping into the next tiles", {14.5f, 1, 14.5f}, 0.9f, false, true},
                      ViewCase{"beside the level, below its tops", {-10, 0.5f, 15}, 0, false, false},
                      ViewCase{"under the whole terrain", {15, -150, 15}, 0, false, true},
                      ViewCase{"nowhere (not a number)", {kNaN, 5, 15}, 0, false, true},
                      ViewCase{"farther off than any tile", {3e30f, 5, 15}, 0, false, false},
                      ViewCase{"an orthographic view wider than the level", {15, 60, 15}, 0, true, true}),
    [](const ::testing::TestParamInfo<ViewCase>& p) { return "case" + std::to_string(p.index); });

TEST_F(MapViewTest, TilesStillToBeDrawnWithinTheDrawnRangeLetTheCameraSeeInside) {
  WriteFlatLevel("flat", 30, 30, 0, 0, 15, 15);
  MapManager* manager = MapManager::Instance();
  manager->LoadMap("flat");
  // Loading draws one of the 900 tiles; the rest must still be queued for the checks below to mean
  // anything.
  ASSERT_GT(manager->getMap()->numSyncKeys(), 800);
  GameObject* object = GameObject::Create("Main Camera");
  auto* camera = object->AddComponent<Camera>();
  object->transform().SetPosition({15, 30, 15});
  EXPECT_TRUE(manager->CameraSeesInterior(*camera, kDrawnRange)) << "columns next to undrawn tiles stand open";
  // Far off, every tile still to be drawn lies beyond what the camera sees.
  object->transform().SetPosition({200, 30, 200});
  EXPECT_FALSE(manager->CameraSeesInterior(*camera, kDrawnRange));
  // From (200, 30, 200) the corner tile (29, 29) is 171 away along x and along z, about 242 on the
  // ground, which lies within 250 but far beyond 48.
  EXPECT_TRUE(manager->CameraSeesInterior(*camera, 250)) << "the level's far corner within a longer range";
  // Tiles to be removed count the same.
  ASSERT_TRUE(FramesUntil([&] { return manager->getMap()->numSyncKeys() == 0; }));
  EXPECT_FALSE(manager->CameraSeesInterior(*camera, 250));
  // The key is queued by hand because the whole level lies within the sync range, so no resync
  // would remove a tile.
  manager->getMap()->removeKeys.push_back(TileKey{29, 29});
  EXPECT_TRUE(manager->CameraSeesInterior(*camera, 250));
}

TEST_F(MapViewTest, TheRenderSystemAsksTheManagerWhileItLives) {
  auto& render = world_.GetSubsystem<engine::RenderSystem>();
  WriteFlatLevel("flat", 10, 10, 0, 0, 5, 5);
  MapManager* manager = MapManager::Instance();
  // The check is installed as soon as the manager exists, before it has any map.
  ASSERT_TRUE(render.HasCameraSeesInterior()) << "a manager gives the render system its check";
  manager->LoadMap("flat");
  GameObject* object = GameObject::Create("Main Camera");
  auto* camera = object->AddComponent<Camera>();
  object->transform().SetPosition({5, 0.5f, 5});
  EXPECT_TRUE(render.CameraSeesInterior(*camera, kDrawnRange));

  // The render system keeps the check after this, so the check itself must cope with a manager
  // that is gone.
  engine::DestroyImmediate(&manager->gameObject());
  ASSERT_TRUE(render.HasCameraSeesInterior());
  EXPECT_FALSE(render.CameraSeesInterior(*camera, kDrawnRange)) << "a manager that is gone answers no";
}

// Each game scene brings its own manager into the same world: the new one takes the check
// over without a warning, and is the one asked from then on.
TEST_F(MapViewTest, TheNextManagerTakesTheCheckOverQuietly) {
  auto& render = world_.GetSubsystem<engine::RenderSystem>();
  WriteFlatLevel("flat", 10, 10, 0, 0, 5, 5);
  MapManager::Instance()->LoadMap("flat");
  GameObject* object = GameObject::Create("Main Camera");
  auto* camera = object->AddComponent<Camera>();
  object->transform().SetPosition({5, 0.5f, 5});
  ASSERT_TRUE(render.CameraSeesInterior(*camera, kDrawnRange));
  // The old manager has to go first, or Instance would hand back the same one.
  engine::DestroyImmediate(&MapManager::Existing()->gameObject());

  engine::LogCapture log;
  MapManager* next = MapManager::Instance();
  EXPECT_FALSE(log.Contains("replaces the first")) << log.text();
  // The camera has not moved since the old manager answered yes, so a no shows that the new one is
  // being asked.
  EXPECT_FALSE(render.CameraSeesInterior(*camera, kDrawnRange)) << "the new manager has no map yet";
  next->LoadMap("flat");
  EXPECT_TRUE(render.CameraSeesInterior(*camera, kDrawnRange));
}

}  // namespace
}  // namespace orbwander::test
