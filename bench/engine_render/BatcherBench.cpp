// What the scene batcher's Sync costs on a full terrain-like level (50 by 50 tiles, ten side
// objects each), without drawing: a frame where only the marble moves, one where an object is
// switched off (every renderer looked at) and one where a mesh is edited (the same, meshes
// included). The switched object and the edited mesh are drawn by nobody, so these frames
// measure the walk over all renderers and rebuild no chunk. Run pinned:
//   taskset -c 0 build/bench/engine_render/engine_render_bench --benchmark_filter=Sync
#include <benchmark/benchmark.h>

#include <memory>

#include "TerrainLikeScene.h"
#include "engine/core/World.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SceneBatcher.h"
#include "engine/scene/GameObject.h"

using namespace engine;

namespace {

constexpr int kTiles = 50;

enum class Change { MarbleMoves, ObjectSwitched, MeshEdited };

void RunSync(benchmark::State& state, Change change) {
  World world;
  GameObject* level = render_bench::BuildTerrainLikeScene(kTiles);
  GameObject* switched = GameObject::Create("switched", level);
  auto edited = std::make_shared<Mesh>();
  GameObject* marble = GameObject::Create("Player");
  marble->AddComponent<MeshFilter>(level->GetComponentInChildren<MeshFilter>()->mesh());
  marble->AddComponent<MeshRenderer>();
  SceneBatcher batcher(world);
  batcher.Sync();
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    marble->transform().SetPosition({static_cast<float>(frame % 40), 3, 20});
    if (change == Change::ObjectSwitched) switched->SetActive(frame % 2 == 0);
    if (change == Change::MeshEdited) edited->SetVertices({Vector3(static_cast<float>(frame), 0, 0)});
    batcher.Sync();
    benchmark::DoNotOptimize(batcher.stats().chunksRebuilt);
  }
}

void BM_SyncMarbleMoves(benchmark::State& state) { RunSync(state, Change::MarbleMoves); }
void BM_SyncObjectSwitched(benchmark::State& state) { RunSync(state, Change::ObjectSwitched); }
void BM_SyncMeshEdited(benchmark::State& state) { RunSync(state, Change::MeshEdited); }

BENCHMARK(BM_SyncMarbleMoves)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SyncObjectSwitched)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SyncMeshEdited)->Unit(benchmark::kMicrosecond);

}  // namespace
