#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "TileSides.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Layers.h"

using engine::GameObject;
using engine::Physics;
using engine::RaycastHit;
using engine::Vector3;
using engine::World;
using physicstest::MakeFlatTile;
using physicstest::MakeQuadSide;

namespace {

// A horizontal unit quad centred on (x, y, z).
GameObject* Floor(const std::string& name, float x, float y, float z, float half = 0.5f) {
  return MakeQuadSide(name, Vector3(x - half, y, z - half), Vector3(x + half, y, z - half),
                      Vector3(x + half, y, z + half), Vector3(x - half, y, z + half));
}

std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
  std::vector<std::string> names;
  for (const RaycastHit& h : hits) names.push_back(h.gameObject->name());
  return names;
}

TEST(Casts, TheNearestOfTwoStackedMeshesIsTheRaysHit) {
  World world;
  Floor("Low", 0, 0, 0);
  Floor("High", 0, 1, 0);
  // Created this frame, before any physics step: casts see them already.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(0.2f, 5, 0.1f), Vector3(0, -1, 0), hit, 10));
  EXPECT_EQ(hit.gameObject->name(), "High");
  EXPECT_EQ(hit.collider, hit.gameObject->GetComponent<engine::Collider>());
  EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
  EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f) << "the normal faces the ray";

  // From below, the lower one is nearer; a ray too short reaches neither.
  ASSERT_TRUE(Physics::Raycast(Vector3(0, -3, 0), Vector3(0, 1, 0), hit, 10));
  EXPECT_EQ(hit.gameObject->name(), "Low");
  EXPECT_NEAR(hit.normal.y, -1.0f, 1e-4f);
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 5, 0), Vector3(0, -1, 0), hit, 3.9f));

  EXPECT_EQ(Names(Physics::RaycastAll(Vector3(0, 5, 0), Vector3(0, -1, 0), 10)),
            (std::vector<std::string>{"High", "Low"}));
}

TEST(Casts, RaysFindTheNearestAcrossALevelInAnyDirection) {
  World world;
  for (int x = -3; x <= 3; ++x) {
    for (int z = -3; z <= 3; ++z) MakeFlatTile(x, z, 0);
  }
  // A wall at x = 2.5 facing west.
  MakeQuadSide("EAST", Vector3(2.5f, 0, -0.5f), Vector3(2.5f, 1, -0.5f), Vector3(2.5f, 1, 0.5f),
               Vector3(2.5f, 0, 0.5f));
  struct RayCase {
    const char* name;
    Vector3 origin;
    Vector3 direction;
    const char* expected;  // object name, or none
    float distance;
  };
  const RayCase cases[] = {
      {"downOntoATile", {1.2f, 3, -2.3f}, {0, -1, 0}, "UP", 3},
      {"slantedOntoATile", {0, 2, 0}, {1, -1, 1}, "UP", 2 * 1.7320508f},
      {"sidewaysIntoTheWall", {-2.9f, 0.5f, 0}, {1, 0, 0}, "EAST", 5.4f},
      {"backwardsFromBeyondTheWall", {6, 0.5f, 0.2f}, {-1, 0, 0}, "EAST", 3.5f},
      {"alongThePlaneAboveIt", {-3, 0.3f, 1.2f}, {1, 0, 0}, nullptr, 0},
      {"upwardsAway", {0, 0.5f, 0}, {0.2f, 1, 0}, nullptr, 0},
      {"outsideTheLevel", {20, 5, 20}, {0, -1, 0}, nullptr, 0},
  };
  for (const RayCase& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    const bool found = Physics::Raycast(c.origin, c.direction, hit, 100);
    ASSERT_EQ(found, c.expected != nullptr);
    if (!found) continue;
    EXPECT_EQ(hit.gameObject->name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
  }
}

TEST(Casts, LayerTwoIsNeverHitByDefaultButIsWhenAsked) {
  World world;
  Floor("Ground", 0, 0, 0);
  GameObject* target = GameObject::Create("Target");
  target->transform().SetPosition(Vector3(0, 1, 0));
  auto* box = target->AddComponent<engine::BoxCollider>();
  box->SetIsTrigger(true);  // casts hit triggers, unless masked out
  const Vector3 above(0, 5, 0);
  const Vector3 down(0, -1, 0);

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(above, down, hit));
  EXPECT_EQ(hit.gameObject->name(), "Target") << "a trigger on the default layer is hit";

  target->SetLayer(engine::Layers::kIgnoreRaycast);
  ASSERT_TRUE(Physics::Raycast(above, down, hit));
  EXPECT_EQ(hit.gameObject->name(), "Ground");
  EXPECT_EQ(Names(Physics::RaycastAll(above, down, 10)), (std::vector<std::string>{"Ground"}));
  EXPECT_EQ(Names(Physics::BoxCastAll(above, Vector3(1, 0.5f, 1), down)), (std::vector<std::string>{"Ground"}));
  EXPECT_FALSE(Physics::Linecast(above, Vector3(0, 0.5f, 0)));

  ASSERT_TRUE(Physics::Raycast(above, down, hit, 10, engine::Layers::kEverything));
  EXPECT_EQ(hit.gameObject->name(), "Target");
  // A mask without the ground's layer sees nothing at all.
  EXPECT_FALSE(Physics::Raycast(above, down, hit, 10, engine::Layers::kDefaultRaycastLayers & ~1u));
}

TEST(Casts, LinecastStopsAtTheEndPoint) {
  World world;
  Floor("Ground", 0, 0, 0);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Linecast(Vector3(0, 2, 0), Vector3(0, -2, 0), hit));
  EXPECT_EQ(hit.gameObject->name(), "Ground");
  EXPECT_NEAR(hit.distance, 2.0f, 1e-4f);
  EXPECT_FALSE(Physics::Linecast(Vector3(0, 2, 0), Vector3(0, 0.01f, 0)));
}

// A flat box (depth 0) swept along a corridor of wall sides returns every side it sweeps, nearest
// first, and none beside its path or beyond its length.
TEST(Casts, BoxCastReturnsEverySideItSweeps) {
  World world;
  std::vector<GameObject*> walls;
  for (int i = 0; i < 6; ++i) {
    const float x = static_cast<float>(i) * 2 + 1.5f;
    walls.push_back(MakeQuadSide("WALL" + std::to_string(i), Vector3(x, 0, -0.5f), Vector3(x, 1, -0.5f),
                                 Vector3(x, 1, 0.5f), Vector3(x, 0, 0.5f)));
  }
  MakeQuadSide("BESIDE", Vector3(4, 0, 3), Vector3(4, 1, 3), Vector3(4, 1, 4), Vector3(4, 0, 4));
  const Vector3 start(0, 0.5f, 0);
  const Vector3 along(1, 0, 0);
  const engine::Quaternion facing = engine::math::LookRotation(along);
  const auto hits = Physics::BoxCastAll(start, Vector3(2, 0.5f, 0), along, facing, 10);
  EXPECT_EQ(Names(hits), (std::vector<std::string>{"WALL0", "WALL1", "WALL2", "WALL3", "WALL4"}));
  for (std::size_t i = 0; i < hits.size(); ++i) {
    EXPECT_NEAR(hits[i].distance, 1.5f + 2 * static_cast<float>(i), 0.01f);
  }
  // Turned on its side the box is 4 wide across y and misses nothing either; aimed away, none.
  EXPECT_EQ(Physics::BoxCastAll(start, Vector3(2, 0.5f, 0), -along, facing, 10).size(), 0u);
}

TEST(Casts, SeeCollidersMovedDisabledAndDestroyedSinceTheLastStep) {
  World world;
  GameObject* mover = Floor("Mover", 0, 0, 0);
  world.RunFrame(0.02);
  RaycastHit hit;
  const Vector3 down(0, -1, 0);
  ASSERT_TRUE(Physics::Raycast(Vector3(0, 5, 0), down, hit));

  mover->transform().SetPosition(Vector3(10, 2, 0));  // moved by code, no step in between
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 5, 0), down, hit));
  ASSERT_TRUE(Physics::Raycast(Vector3(10, 5, 0), down, hit));
  EXPECT_NEAR(hit.point.y, 2.0f, 1e-4f);

  mover->transform().SetPosition(Vector3(20, 0, 0));  // again, in the same frame
  EXPECT_TRUE(Physics::Raycast(Vector3(20, 5, 0), down, hit));

  auto* collider = mover->GetComponent<engine::Collider>();
  collider->enabled = false;
  world.RunFrame(0.02);
  EXPECT_FALSE(Physics::Raycast(Vector3(20, 5, 0), down, hit));
  collider->enabled = true;
  world.RunFrame(0.02);
  EXPECT_TRUE(Physics::Raycast(Vector3(20, 5, 0), down, hit));

  mover->SetActive(false);
  EXPECT_FALSE(Physics::Raycast(Vector3(20, 5, 0), down, hit));
  mover->SetActive(true);
  EXPECT_TRUE(Physics::Raycast(Vector3(20, 5, 0), down, hit));

  engine::DestroyImmediate(mover);
  EXPECT_FALSE(Physics::Raycast(Vector3(20, 5, 0), down, hit));
}

TEST(Casts, AMeshColliderFollowsItsMeshWhenTheMeshIsRebuilt) {
  World world;
  GameObject* side = Floor("UP", 0, 0, 0);
  auto* collider = side->GetComponent<engine::MeshCollider>();
  world.RunFrame(0.02);
  // The map rebuilds a side's mesh in place: a raised tile top.
  collider->mesh()->SetVertices({{-0.5f, 1, -0.5f}, {0.5f, 1, -0.5f}, {0.5f, 1, 0.5f}, {-0.5f, 1, 0.5f}});
  world.RunFrame(0.02);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(0, 5, 0), Vector3(0, -1, 0), hit));
  EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);

  // A new mesh replaces the old one at once.
  auto lower = std::make_shared<engine::Mesh>();
  lower->SetVertices({{-0.5f, -1, -0.5f}, {0.5f, -1, -0.5f}, {0.5f, -1, 0.5f}, {-0.5f, -1, 0.5f}});
  lower->SetTriangles({0, 1, 2, 0, 2, 3});
  collider->SetMesh(lower);
  ASSERT_TRUE(Physics::Raycast(Vector3(0, 5, 0), Vector3(0, -1, 0), hit));
  EXPECT_NEAR(hit.point.y, -1.0f, 1e-4f);

  // A broken mesh is reported and collides with nothing.
  {
    engine::LogCapture log;
    auto broken = std::make_shared<engine::Mesh>();
    broken->SetVertices({{0, std::nanf(""), 0}, {1, 0, 0}, {0, 0, 1}});
    broken->SetTriangles({0, 1, 2});
    collider->SetMesh(broken);
    EXPECT_FALSE(Physics::Raycast(Vector3(0.2f, 5, 0.2f), Vector3(0, -1, 0), hit));
    EXPECT_TRUE(log.Contains("non-finite")) << log.text();
  }

  // An empty mesh (or none) is nothing to hit, and no failure.
  collider->SetMesh(std::make_shared<engine::Mesh>());
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 5, 0), Vector3(0, -1, 0), hit));
  collider->SetMesh(nullptr);
  world.RunFrame(0.02);
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 5, 0), Vector3(0, -1, 0), hit));
}

TEST(Casts, ScaleAndCentreOfTheTransformApply) {
  World world;
  GameObject* ball = GameObject::Create("Ball");
  ball->transform().SetPosition(Vector3(0, 0, 0));
  ball->transform().SetLocalScale(Vector3(2, 1, 1));
  auto* sphere = ball->AddComponent<engine::SphereCollider>();
  sphere->SetCenter(Vector3(1, 0, 0));  // the centre scales too: world (2, 0, 0), radius 1
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(2, 5, 0), Vector3(0, -1, 0), hit));
  EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
  EXPECT_FALSE(Physics::Raycast(Vector3(-0.5f, 5, 0), Vector3(0, -1, 0), hit));
  // A mesh under a scaled parent: the quad of half size 0.5 becomes one of half size 1.
  GameObject* tile = GameObject::Create("5,0");
  tile->transform().SetPosition(Vector3(5, 0, 0));
  tile->transform().SetLocalScale(Vector3(2, 2, 2));
  Floor("UP", 0, 0, 0)->transform().SetParent(&tile->transform(), false);
  ASSERT_TRUE(Physics::Raycast(Vector3(5.9f, 5, 0.9f), Vector3(0, -1, 0), hit));
  EXPECT_EQ(hit.gameObject->name(), "UP");
  EXPECT_FALSE(Physics::Raycast(Vector3(6.1f, 5, 0), Vector3(0, -1, 0), hit));

  const engine::Bounds b = sphere->bounds();
  EXPECT_NEAR(b.center.x, 2.0f, 1e-3f);
  EXPECT_NEAR(b.extents.y, 1.0f, 1e-2f);
}

// Sides scattered far apart, one very far away, and a collider far bigger than a tile.
TEST(Casts, FindCollidersFarApartAndLarge) {
  World world;
  struct Place {
    const char* name;
    Vector3 at;
  };
  const Place places[] = {{"Origin", {0, 0, 0}},
                          {"NorthWest", {-300, 1, -200}},
                          {"East", {250, 2, 0}},
                          {"FarAway", {1e6f, 0, 0}},
                          {"Negative", {-7, -3, -9}}};
  for (const Place& p : places) Floor(p.name, p.at.x, p.at.y, p.at.z);
  GameObject* slab = GameObject::Create("Slab");
  slab->transform().SetPosition(Vector3(0, -20, 0));
  slab->AddComponent<engine::BoxCollider>()->SetSize(Vector3(100, 1, 100));

  RaycastHit hit;
  for (const Place& p : places) {
    SCOPED_TRACE(p.name);
    ASSERT_TRUE(Physics::Raycast(p.at + Vector3(0.1f, 10, 0.1f), Vector3(0, -1, 0), hit, 15));
    EXPECT_EQ(hit.gameObject->name(), p.name);
  }
  ASSERT_TRUE(Physics::Raycast(Vector3(30, 0, 30), Vector3(0, -1, 0), hit, 100));
  EXPECT_EQ(hit.gameObject->name(), "Slab");
  EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);
  // A long box cast across the whole level meets every floor on its line, in order.
  EXPECT_EQ(Names(Physics::BoxCastAll(Vector3(-400, 0.5f, 0), Vector3(0.5f, 3, 0.5f), Vector3(1, 0, 0),
                                      engine::Quaternion(1, 0, 0, 0), 1000)),
            (std::vector<std::string>{"Origin", "East"}));
}

TEST(Casts, BadArgumentsFindNothing) {
  World world;
  Floor("Ground", 0, 0, 0);
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 5, 0), Vector3(0, 0, 0), hit));
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 5, 0), Vector3(0, -1, 0), hit, -1));
  EXPECT_TRUE(Physics::RaycastAll(Vector3(0, 5, 0), Vector3(0, -1, 0), 0).empty());
  EXPECT_TRUE(Physics::BoxCastAll(Vector3(0, 5, 0), Vector3(1, 1, 1), Vector3(0)).empty());
}

}  // namespace

namespace {

// Level ground around the origin, and in the same mesh a spike away from it whose tip
// stands at `height`.
GameObject* GroundWithSpike(float height, const Vector3& scale = Vector3(1)) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetVertices({{-0.5f, 1, -0.5f},
                     {0.5f, 1, -0.5f},
                     {0.5f, 1, 0.5f},
                     {-0.5f, 1, 0.5f},
                     {3, 1, 3},
                     {4, 1, 3},
                     {3.5f, height, 3.5f}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3, 4, 5, 6});
  GameObject* side = GameObject::Create("UP");
  side->AddComponent<engine::MeshCollider>(mesh);
  side->transform().SetLocalScale(scale);
  return side;
}

}  // namespace

// Vertices far beyond any scene break the shape's bounds (a finite 2E+38 overflows them and
// has corrupted the heap when the shape was freed): such a mesh collides with nothing.
TEST(Casts, AMeshWithVerticesBeyondASaneMagnitudeCollidesWithNothing) {
  struct Case {
    const char* what;
    float height;
    Vector3 scale;
    bool collides;
  };
  const Case cases[] = {
      {"huge height", 2e38f, Vector3(1), false},
      {"huge depth", -2e38f, Vector3(1), false},
      {"largest float", std::numeric_limits<float>::max(), Vector3(1), false},
      {"just beyond", 1.5e7f, Vector3(1), false},
      {"beyond once scaled", 8e6f, Vector3(1, 2, 1), false},
      {"far but sane", 1e6f, Vector3(1), true},
      {"level ground", 1, Vector3(1), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::LogCapture log;
    {
      World world;
      GroundWithSpike(c.height, c.scale);
      engine::Rigidbody* marble = physicstest::MakeMarble(Vector3(0.3f, 3, 0.3f), 0.1f);
      for (int i = 0; i < 30; ++i) world.RunFrame(0.02);
      RaycastHit hit;
      EXPECT_EQ(Physics::Raycast(Vector3(-0.4f, 5, -0.4f), Vector3(0, -1, 0), hit), c.collides);
      EXPECT_TRUE(std::isfinite(marble->transform().position().y));
      EXPECT_EQ(log.Contains("beyond"), !c.collides) << log.text();
    }  // the world and its shapes go here
  }
}
