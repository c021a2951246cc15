// Physics costs at the size of a full level: 2,500 tiles with six colliding sides each.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/scene/GameObject.h"

namespace {

using engine::GameObject;
using engine::Mesh;
using engine::Vector3;

constexpr int kTilesPerRow = 50;  // 50 x 50 tiles, 6 sides each: 15,000 side objects

std::shared_ptr<Mesh> Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices({a, b, c, d});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}

std::shared_ptr<Mesh> Top(float x, float z, float y) {
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices(
      {{x, y, z}, {x - 0.5f, y, z - 0.5f}, {x + 0.5f, y, z - 0.5f}, {x + 0.5f, y, z + 0.5f}, {x - 0.5f, y, z + 0.5f}});
  mesh->SetTriangles({0, 1, 4, 0, 4, 3, 0, 3, 2, 0, 2, 1});
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}

void AddSide(GameObject* tile, const char* name, std::shared_ptr<Mesh> mesh) {
  GameObject::Create(name, tile)->AddComponent<engine::MeshCollider>(std::move(mesh));
}

// One tile object per tile with its sides as children, as the map builds them. The floor is flat
// at height 1 so that the marble can roll anywhere; every tile still has walls and an underside.
void BuildLevel(GameObject* root) {
  for (int x = 0; x < kTilesPerRow; ++x) {
    for (int z = 0; z < kTilesPerRow; ++z) {
      const float fx = static_cast<float>(x);
      const float fz = static_cast<float>(z);
      GameObject* tile = GameObject::Create(std::to_string(x) + "," + std::to_string(z), root);
      const float w = fx - 0.5f, e = fx + 0.5f, n = fz - 0.5f, s = fz + 0.5f;
      AddSide(tile, "UP", Top(fx, fz, 1));
      AddSide(tile, "NORTH", Quad({w, 0, n}, {w, 1, n}, {e, 1, n}, {e, 0, n}));
      AddSide(tile, "SOUTH", Quad({e, 0, s}, {e, 1, s}, {w, 1, s}, {w, 0, s}));
      AddSide(tile, "EAST", Quad({e, 0, n}, {e, 1, n}, {e, 1, s}, {e, 0, s}));
      AddSide(tile, "WEST", Quad({w, 0, s}, {w, 1, s}, {w, 1, n}, {w, 0, n}));
      AddSide(tile, "BOTTOM", Quad({w, 0, n}, {e, 0, n}, {e, 0, s}, {w, 0, s}));
    }
  }
}

void BM_StepWithFullLevelAndRollingMarble(benchmark::State& state) {
  engine::World world;
  BuildLevel(GameObject::Create("level1"));
  GameObject* marble = GameObject::Create("Player");
  marble->transform().SetPosition(Vector3(25, 1.5f, 25));
  marble->AddComponent<engine::SphereCollider>();
  auto* body = marble->AddComponent<engine::Rigidbody>();
  for (int i = 0; i < 10; ++i) world.RunFrame(0.02);  // settle
  float angle = 0;
  for (auto _ : state) {
    // Steer in a circle of about 6 units around the middle at 5 units per second.
    angle += 0.02f * 5 / 6;
    body->SetVelocity(Vector3(5 * std::cos(angle), body->velocity().y, 5 * std::sin(angle)));
    world.RunFrame(0.02);
  }
  const Vector3 p = marble->transform().position();
  state.counters["marbleY"] = p.y;
  state.counters["colliders"] = static_cast<double>(world.FindObjectsOfType<engine::Collider>().size());
}
BENCHMARK(BM_StepWithFullLevelAndRollingMarble)->Unit(benchmark::kMicrosecond);

// Adding one side's collider to a full level and taking it in (plus removing it again).
void BM_CreateSideCollider(benchmark::State& state) {
  engine::World world;
  BuildLevel(GameObject::Create("level1"));
  world.RunFrame(0.02);
  GameObject* side = GameObject::Create("UP", GameObject::Find("10,10"));
  auto mesh = Top(10, 10, 1.5f);
  engine::RaycastHit hit;
  engine::Physics::Raycast(Vector3(-100, 50, -100), Vector3(0, 1, 0), hit, 1);
  for (auto _ : state) {
    auto* collider = side->AddComponent<engine::MeshCollider>(mesh);
    engine::Physics::Raycast(Vector3(-100, 50, -100), Vector3(0, 1, 0), hit, 1);  // takes it in
    side->RemoveComponent(collider);
  }
}
BENCHMARK(BM_CreateSideCollider)->Unit(benchmark::kMicrosecond);

// Rebuilding one side's collider after its mesh was rebuilt.
void BM_RebuildSideCollider(benchmark::State& state) {
  engine::World world;
  BuildLevel(GameObject::Create("level1"));
  world.RunFrame(0.02);
  auto* collider = GameObject::Find("10,10")->transform().Find("UP")->gameObject().GetComponent<engine::MeshCollider>();
  auto mesh = Top(10, 10, 1.5f);
  engine::RaycastHit hit;
  engine::Physics::Raycast(Vector3(-100, 50, -100), Vector3(0, 1, 0), hit, 1);
  for (auto _ : state) {
    collider->SetMesh(mesh);
    engine::Physics::Raycast(Vector3(-100, 50, -100), Vector3(0, 1, 0), hit, 1);
  }
}
BENCHMARK(BM_RebuildSideCollider)->Unit(benchmark::kMicrosecond);

// 1,000 picking rays from above at random points of the level, each 30 units long.
void BM_ThousandRays(benchmark::State& state) {
  engine::World world;
  BuildLevel(GameObject::Create("level1"));
  world.RunFrame(0.02);
  std::mt19937 random(7);
  std::uniform_real_distribution<float> across(-0.5f, kTilesPerRow - 0.5f);
  std::uniform_real_distribution<float> tilt(-0.3f, 0.3f);
  std::vector<std::pair<Vector3, Vector3>> rays;
  for (int i = 0; i < 1000; ++i) {
    rays.emplace_back(Vector3(across(random), 20, across(random)), Vector3(tilt(random), -1, tilt(random)));
  }
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    engine::RaycastHit hit;
    for (const auto& [origin, direction] : rays) hits += engine::Physics::Raycast(origin, direction, hit, 30) ? 1 : 0;
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = hits;
}
BENCHMARK(BM_ThousandRays)->Unit(benchmark::kMicrosecond);

// A step while the map redraws: every frame one wall is destroyed and another one created (an
// object's destruction tells the world that activity may have changed).
void BM_StepWhileRedrawing(benchmark::State& state) {
  engine::World world;
  BuildLevel(GameObject::Create("level1"));
  GameObject* marble = GameObject::Create("Player");
  marble->transform().SetPosition(Vector3(25, 1.5f, 25));
  marble->AddComponent<engine::SphereCollider>();
  marble->AddComponent<engine::Rigidbody>();
  GameObject* tile = GameObject::Find("10,10");
  auto wall = Quad({9.5f, 0, 9.5f}, {9.5f, 1, 9.5f}, {10.5f, 1, 9.5f}, {10.5f, 0, 9.5f});
  for (int i = 0; i < 10; ++i) world.RunFrame(0.02);
  for (auto _ : state) {
    engine::DestroyImmediate(&tile->transform().Find("NORTH")->gameObject());
    AddSide(tile, "NORTH", wall);
    world.RunFrame(0.02);
  }
}
BENCHMARK(BM_StepWhileRedrawing)->Unit(benchmark::kMicrosecond);

// One ray right after some object moved: the cast first looks over every collider for changes.
void BM_RayAfterAMove(benchmark::State& state) {
  engine::World world;
  BuildLevel(GameObject::Create("level1"));
  GameObject* camera = GameObject::Create("MainCamera");
  world.RunFrame(0.02);
  engine::RaycastHit hit;
  float x = 0;
  for (auto _ : state) {
    x += 0.01f;
    camera->transform().SetPosition(Vector3(x, 10, 0));
    benchmark::DoNotOptimize(engine::Physics::Raycast(Vector3(25, 20, 25), Vector3(0, -1, 0), hit, 30));
  }
}
BENCHMARK(BM_RayAfterAMove)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
