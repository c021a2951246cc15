#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "camera/AutoTransparent.h"
#include "camera/CameraDriver.h"
#include "camera/CameraScene.h"
#include "engine/physics/Physics.h"
#include "engine/render/Shader.h"
#include "mapview/MapManager.h"
#include "terrain/VornMap.h"

namespace orbwander::test {
namespace {

// The map: x -4..17, z -4..4, flat, but for one tall tile just north of the marble's tile.
constexpr std::int32_t kMapX = -4;
constexpr std::int32_t kMapZ = -4;
constexpr std::int32_t kMapWidth = 22;
constexpr std::int32_t kMapDepth = 9;
const char* const kTallTile = "0,-1";
constexpr float kPitch = 15;  // the camera looks down on the marble from the north, over the tall tile

class SeeThrough : public SceneTest {
 protected:
  // The map manager draws the map (tile objects "x,z" with their sides) before the marble
  // and the camera come in.
  void BuildMap(float floor, float tall) {
    auto map = std::make_unique<VornMap>();
    map->posx = kMapX;
    map->posz = kMapZ;
    map->Initialize(kMapWidth, kMapDepth, floor);
    const std::shared_ptr<VornTile> raised = map->Get(TileKey{0, -1});
    raised->c = raised->nw = raised->ne = raised->sw = raised->se = tall;
    manager = MapManager::Instance();
    manager->ReplaceMap(std::move(map));
    manager->CreateMap("level1");
    for (int i = 0; i < 200 && DrawnTiles() < kMapWidth * kMapDepth; ++i) Frame();
    ASSERT_EQ(DrawnTiles(), kMapWidth * kMapDepth);
  }
  int DrawnTiles() const { return manager->gameobject->transform().childCount(); }

  // A marble that stays where it is put, and the camera at rest behind it.
  void Place(const Vector3& at) {
    if (!marble) {
      engine::Camera* camera = MakeCamera(Vector3(0), Vector3(kPitch, 0, 0));
      marble = MakeMarble(at, camera, false);
      marble->GetComponent<engine::Rigidbody>()->SetIsKinematic(true);
      driver = MakeDriver(camera, &marble->gameObject());
    }
    marble->transform().SetPosition(at);
    driver->transform().SetPosition(RestingPosition(at, kPitch, 0, 5));
  }

  static GameObject* Tile(const std::string& name) { return GameObject::Find(name); }
  static std::vector<engine::MeshRenderer*> Sides(const std::string& tile) {
    return Tile(tile)->GetComponentsInChildren<engine::MeshRenderer>();
  }
  static int Fading(const std::string& tile) {
    int n = 0;
    for (engine::MeshRenderer* r : Sides(tile)) n += r->GetComponent<AutoTransparent>() ? 1 : 0;
    return n;
  }

  // Whether the camera's sight line to just above the marble passes an outer side of `tile`.
  bool SightPasses(const std::string& tile) const {
    engine::Camera* camera = engine::Camera::main();
    const Vector3 m = marble->transform().position();
    const engine::Ray ray = camera->ScreenPointToRay(camera->WorldToScreenPoint(m + Vector3(0, 0.5f, 0)));
    for (const auto& hit : engine::Physics::RaycastAll(ray.origin, ray.direction, glm::distance(ray.origin, m))) {
      engine::Transform* parent = hit.gameObject->transform().parent();
      if (parent && parent->gameObject().name() == tile && CameraDriver::IsOuterSide(hit.gameObject->name())) {
        return true;
      }
    }
    return false;
  }

  MapManager* manager = nullptr;
  PlayerController* marble = nullptr;
  CameraDriver* driver = nullptr;
};

struct FadeCase {
  const char* name;
  float floor;
  float tall;
  bool decor;  // a post on a non-tile parent stands in the box's way, nearer than the tile
  bool faded;
};

class Fade : public SeeThrough, public testing::WithParamInterface<FadeCase> {};

TEST_P(Fade, OnlyATileWellAboveTheMarbleThatHidesIt) {
  const FadeCase& c = GetParam();
  BuildMap(c.floor, c.tall);
  if (c.decor) {
    GameObject* decor = GameObject::Create("decor");
    MakeSide("post", decor, {1.2f, 1, -3}, {1.2f, 3.5f, -3}, {1.8f, 3.5f, -3}, {1.8f, 1, -3});
  }
  Place(Vector3(0, c.floor + 0.5f, 0));
  Frame();
  ASSERT_TRUE(SightPasses(kTallTile)) << "the tall tile hides the marble";
  ASSERT_NEAR(driver->currentDistance(), 5, 1e-3f) << "and the camera has a clear view back to its place";

  const std::vector<engine::MeshRenderer*> sides = Sides(kTallTile);
  ASSERT_GE(sides.size(), 5u) << "the top and four walls";
  for (engine::MeshRenderer* side : sides) {
    SCOPED_TRACE(side->gameObject().name());
    if (c.faded) {
      auto* fade = side->GetComponent<AutoTransparent>();
      ASSERT_NE(fade, nullptr);
      EXPECT_EQ(side->material().shader()->name(), engine::Shader::kGhost);
      EXPECT_NEAR(side->material().color.a, 0.1f, 1e-6f);
    } else {
      EXPECT_EQ(side->GetComponent<AutoTransparent>(), nullptr);
      EXPECT_EQ(side->material().shader()->name(), MapManager::SideShaderName(side->gameObject().name()));
    }
  }
  EXPECT_EQ(Fading("0,0"), 0) << "the floor under the marble stays";
  EXPECT_EQ(Fading("0,-2"), 0) << "a floor tile in the sight line stays";
}

// The marble's centre is 0.5 above the floor; a tile fades when its centre is more than 0.8
// above that and the marble stands at 1 or higher.
INSTANTIATE_TEST_SUITE_P(Camera, Fade,
                         testing::Values(FadeCase{"wellAbove", 1, 2.6f, false, true},
                                         FadeCase{"justAboveTheLimit", 1, 2.35f, false, true},
                                         FadeCase{"atTheLimit", 1, 2.3f, false, false},
                                         FadeCase{"marbleBelowHeightOne", 0.4f, 2.6f, false, false},
                                         FadeCase{"aHitThatIsNoTileEndsTheTest", 1, 2.6f, true, false}),
                         [](const testing::TestParamInfo<FadeCase>& p) { return std::string(p.param.name); });

// A place on the ground the player must see as well as the marble (the walk-through's tile to
// edit): with the marble in front of the tall tile and the place behind it, the tall tile fades
// for the place alone.
struct PlaceCase {
  const char* name;
  float tall;
  std::optional<Vector3> place;
  bool faded;
};

class PlaceInSight : public SeeThrough, public testing::WithParamInterface<PlaceCase> {};

TEST_P(PlaceInSight, ATileWellAboveThePlaceThatHidesItFades) {
  const PlaceCase& c = GetParam();
  BuildMap(1, c.tall);
  Place(Vector3(0, 1.5f, -3));
  driver->alsoInSight = c.place;
  Frame();
  EXPECT_EQ(Fading(kTallTile) > 0, c.faded);
  EXPECT_EQ(Fading("0,1"), 0) << "the place's own tile stays";
  EXPECT_EQ(Fading("0,-3"), 0) << "the marble's tile stays";
}

// The floor is at 1; a tile hides the place when it stands more than 0.8 above it.
INSTANTIATE_TEST_SUITE_P(Camera, PlaceInSight,
                         testing::Values(PlaceCase{"behindTheTallTile", 2.6f, Vector3(0, 1, 1), true},
                                         PlaceCase{"farBehindIt", 2.6f, Vector3(0, 1, 3), true},
                                         PlaceCase{"noPlace", 2.6f, std::nullopt, false},
                                         PlaceCase{"besideIt", 2.6f, Vector3(4, 1, 1), false},
                                         PlaceCase{"aLowBlockHidesNothing", 1.75f, Vector3(0, 1, 1), false}),
                         [](const testing::TestParamInfo<PlaceCase>& p) { return std::string(p.param.name); });

TEST_F(SeeThrough, OpaqueWhiteAgainASecondAfterItStopsHiding) {
  BuildMap(1, 2.6f);
  for (engine::MeshRenderer* side : Sides(kTallTile)) {
    side->material().color = engine::Vector4(0.5f, 0.6f, 0.7f, 1);
    side->material().SetShader(engine::Shader::kTransparentVertexLit);
  }
  Place(Vector3(0, 1.5f, 0));
  Frames(60);  // restarted every step while it hides the marble
  for (engine::MeshRenderer* side : Sides(kTallTile)) {
    EXPECT_NEAR(side->material().color.a, 0.1f, 1e-6f);
    EXPECT_NEAR(side->material().color.r, 0.5f, 1e-6f) << "red, green and blue kept while fading";
  }

  Place(Vector3(10, 1.5f, 0));  // the marble and its camera are elsewhere now
  Frames(45);
  ASSERT_FALSE(SightPasses(kTallTile));
  for (engine::MeshRenderer* side : Sides(kTallTile)) {
    SCOPED_TRACE(side->gameObject().name());
    ASSERT_NE(side->GetComponent<AutoTransparent>(), nullptr) << "still fading after 0.9 s";
    EXPECT_GT(side->material().color.a, 0.85f);
    EXPECT_LT(side->material().color.a, 1.0f);
    EXPECT_EQ(side->material().shader()->name(), engine::Shader::kGhost);
  }
  Frames(10);
  for (engine::MeshRenderer* side : Sides(kTallTile)) {
    SCOPED_TRACE(side->gameObject().name());
    EXPECT_EQ(side->GetComponent<AutoTransparent>(), nullptr) << "gone after 1.1 s";
    EXPECT_EQ(side->material().shader()->name(), engine::Shader::kTransparentVertexLit) << "its own shader back";
    EXPECT_EQ(side->material().color, engine::Vector4(1, 1, 1, 1)) << "opaque white, not the old colour";
  }
}

TEST_F(SeeThrough, ARebuiltSideGoesOnFadingAndGetsTheOldShaderBack) {
  BuildMap(1, 2.6f);
  for (engine::MeshRenderer* side : Sides(kTallTile)) side->material().SetShader(engine::Shader::kTransparentVertexLit);
  Place(Vector3(0, 1.5f, 0));
  Frames(3);
  Place(Vector3(10, 1.5f, 0));
  Frames(20);
  // The redraw replaces every side's renderer with a fresh one.
  manager->getMap()->UpdateTile(0, -1, *manager);
  for (engine::MeshRenderer* side : Sides(kTallTile)) {
    ASSERT_NE(side->GetComponent<AutoTransparent>(), nullptr);
    ASSERT_EQ(side->material().shader()->name(), MapManager::SideShaderName(side->gameObject().name()))
        << "a fresh material";
  }
  Frame();
  for (engine::MeshRenderer* side : Sides(kTallTile)) {
    EXPECT_EQ(side->material().shader()->name(), engine::Shader::kGhost);
    EXPECT_NEAR(side->material().color.a, 0.1f + 0.9f * 0.02f * 21, 0.01f);
  }
  Frames(40);
  for (engine::MeshRenderer* side : Sides(kTallTile)) {
    EXPECT_EQ(side->GetComponent<AutoTransparent>(), nullptr);
    EXPECT_EQ(side->material().shader()->name(), engine::Shader::kTransparentVertexLit);
  }
}

TEST_F(SeeThrough, AFadeWithoutASideNameDoesNothing) {
  BuildMap(1, 1);
  engine::MeshRenderer* top = Sides("3,3").front();
  top->material().color = engine::Vector4(0.2f, 0.3f, 0.4f, 1);
  auto* fade = top->gameObject().AddComponent<AutoTransparent>();
  Frames(80);
  EXPECT_EQ(top->GetComponent<AutoTransparent>(), fade) << "it waits for BeTransparent";
  EXPECT_EQ(top->material().color, engine::Vector4(0.2f, 0.3f, 0.4f, 1));
  EXPECT_EQ(top->material().shader()->name(), engine::Shader::kDiffuse);
}

}  // namespace
}  // namespace orbwander::test
