// Frame rate of the renderer on a full terrain-like level at 1280 by 720: 50 by 50 tiles with
// ten side objects each, the marble and an orbiting camera, moving and standing still, and
// moving with a tile between camera and marble faded (the inner sides then show through it).
// Run pinned to two cores, as a small machine or CI has:
//   SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=2 taskset -c 0,1 build/bench/engine_render/engine_render_bench
// RENDER_BENCH_WIDTH=320 (a smaller window) shows what is not pixel work;
// RENDER_BENCH_SCREENSHOT=file.png saves the first measured frame; RENDER_BENCH_DUMP=1 prints
// every frame's time; RENDER_BENCH_OVERLAP=1 lets a frame draw while the next is prepared;
// RENDER_BENCH_SCALE=0.75 draws the scene at that render scale (off, 1, by default);
// RENDER_BENCH_FRAMES=30 measures that many frames instead of 300.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "TerrainLikeScene.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/Window.h"
#include "engine/scene/GameObject.h"

using namespace engine;

namespace {

constexpr int kTiles = 50;
constexpr int kDefaultFrames = 300;
constexpr int kWarmUpFrames = 10;

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::shared_ptr<Mesh> Ball() {
  // A coarse UV sphere of radius 0.5.
  constexpr int rings = 8, segments = 12;
  std::vector<Vector3> v;
  std::vector<std::int32_t> t;
  for (int r = 0; r <= rings; ++r) {
    const float phi = glm::pi<float>() * static_cast<float>(r) / rings;
    for (int s = 0; s <= segments; ++s) {
      const float theta = glm::two_pi<float>() * static_cast<float>(s) / segments;
      v.emplace_back(0.5f * std::sin(phi) * std::cos(theta), 0.5f * std::cos(phi),
                     0.5f * std::sin(phi) * std::sin(theta));
    }
  }
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      const int a = r * (segments + 1) + s, b = a + segments + 1;
      t.insert(t.end(), {a, a + 1, b, a + 1, b + 1, b});
    }
  }
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices(std::move(v));
  mesh->SetTriangles(std::move(t));
  mesh->RecalculateNormals();
  return mesh;
}

// A tile between the camera and the marble made see-through, as the game's camera does with
// a tile that hides the marble; the one before it made solid again.
class SeeThroughTile {
 public:
  explicit SeeThroughTile(GameObject* level) : level_(level) {}
  void Between(const Vector3& camera, const Vector3& marble) {
    const Vector3 p = marble + (camera - marble) * 0.3f;
    const std::string name =
        std::to_string(static_cast<int>(std::round(p.x))) + "," + std::to_string(static_cast<int>(std::round(p.z)));
    if (name == current_) return;
    Fade(current_, false);
    Fade(name, true);
    current_ = name;
  }

 private:
  void Fade(const std::string& name, bool seeThrough) {
    Transform* tile = name.empty() ? nullptr : level_->transform().Find(name);
    if (!tile) return;
    for (Transform* side : tile->children()) {
      auto* renderer = side->gameObject().GetComponent<MeshRenderer>();
      if (!renderer) continue;
      const bool inner = side->gameObject().name().find("INTERNAL") != std::string::npos;
      Material& m = renderer->material();
      m.SetShader(seeThrough ? Shader::kGhost : inner ? Shader::kTransparentVertexLit : Shader::kDiffuse);
      m.color.a = seeThrough ? 0.4f : 1.0f;
    }
  }

  GameObject* level_;
  std::string current_;
};

enum class Scenario { Moving, Still, MovingSeeThrough };

void RunLevel(benchmark::State& state, Scenario scenario) {
  const bool moving = scenario != Scenario::Still;
  if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  WindowOptions options;
  options.vsync = false;
  options.hidden = true;
  if (const char* w = std::getenv("RENDER_BENCH_WIDTH")) {  // for finding out what a frame is bound by
    options.width = std::atoi(w);
    options.height = options.width * 9 / 16;
  }
  auto window = Window::Open(options);
  if (!window) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  {
    World world;
    auto render = RenderSystem::ForWindow(world, *window);
    RenderSystem& rs = *render;
    if (const char* scale = std::getenv("RENDER_BENCH_SCALE")) rs.quality.renderScale = std::strtof(scale, nullptr);
    world.AddSubsystem(std::move(render));
    GameObject* level = render_bench::BuildTerrainLikeScene(kTiles);
    // The game's check: the near plane reaching into a column lets the camera see inside.
    rs.SetCameraSeesInterior([](const Camera& camera, float /*drawnRange: the level is drawn at once*/) {
      return render_bench::InsideTerrain(camera.transform().position(), camera.NearPlaneReach(), kTiles);
    });
    SeeThroughTile seeThrough(level);
    GameObject* marble = GameObject::Create("Player");
    marble->AddComponent<MeshFilter>(Ball());
    marble->AddComponent<MeshRenderer>()->material().color = {0.9f, 0.9f, 1, 1};
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<Camera>();

    const bool overlap = std::getenv("RENDER_BENCH_OVERLAP") != nullptr;
    int frame = 0;
    auto place = [&] {
      // The marble rolls round a circle through the level; the camera orbits behind it.
      const float t = moving ? static_cast<float>(frame) / 60.0f : 0.0f;
      const float a = t * 0.4f;
      const Vector3 m(25 + 12 * std::cos(a), 0, 25 + 12 * std::sin(a));
      const float ground = render_bench::HeightAt(static_cast<int>(std::round(m.x)), static_cast<int>(std::round(m.z)));
      marble->transform().SetPosition({m.x, ground + 0.6f, m.z});
      const float yaw = a * 1.5f + 0.7f;
      const Vector3 focus = marble->transform().position() + Vector3(0, 1.7f, 0);
      cameraObject->transform().SetPosition(focus + Vector3(-8 * std::sin(yaw), 4, -8 * std::cos(yaw)));
      cameraObject->transform().LookAt(focus);
      if (scenario == Scenario::MovingSeeThrough) {
        seeThrough.Between(cameraObject->transform().position(), marble->transform().position());
      }
    };

    // A short run, for counting instructions under callgrind.
    const char* framesSetting = std::getenv("RENDER_BENCH_FRAMES");
    const int frames = framesSetting ? std::max(10, std::atoi(framesSetting)) : kDefaultFrames;
    std::vector<double> fps;
    double cpuSeconds = 0;
    for (auto _ : state) {
      fps.clear();
      for (int i = 0; i < kWarmUpFrames + frames; ++i, ++frame) {
        const auto start = std::chrono::steady_clock::now();
        place();
        if (i == kWarmUpFrames) {
          if (const char* shot = std::getenv("RENDER_BENCH_SCREENSHOT"))
            rs.SaveScreenshot(shot);  // to look at the scene
        }
        world.RunFrame(1.0 / 60);
        // Mesa's software renderer draws behind the calls; a frame counts once it is done, as
        // a swap to a real window waits for it. RENDER_BENCH_OVERLAP=1 lets frames overlap.
        if (!overlap) glFinish();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (i >= kWarmUpFrames) fps.push_back(1.0 / seconds);
        if (i + 1 == kWarmUpFrames) cpuSeconds = -ProcessCpuSeconds();
      }
      if (overlap) {  // the frames still queued finish on the last one's clock
        const auto start = std::chrono::steady_clock::now();
        glFinish();
        const double rest = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        fps.back() = 1.0 / (1.0 / fps.back() + rest);
      }
      cpuSeconds += ProcessCpuSeconds();
    }
    if (std::getenv("RENDER_BENCH_DUMP")) {
      for (double f : fps) std::fprintf(stderr, "%.1f ", 1000 / f);
      std::fprintf(stderr, "\n");
    }
    std::sort(fps.begin(), fps.end());
    state.counters["median_fps"] = fps[fps.size() / 2];
    state.counters["p10_fps"] = fps[fps.size() / 10];  // 90% of frames are at least this fast
    // All threads (main and the software renderer's): what the frames cost on a quiet machine.
    state.counters["cpu_ms_per_frame"] = cpuSeconds * 1000 / frames;
    state.counters["triangles"] = static_cast<double>(rs.stats().trianglesDrawn);
    state.counters["draw_items"] = static_cast<double>(rs.stats().drawItems);
    state.counters["chunks"] = static_cast<double>(rs.stats().chunks);
    state.counters["culled_chunks"] = static_cast<double>(rs.stats().culledChunks);
    state.counters["inside_left_out"] = static_cast<double>(rs.stats().interiorLeftOut);
  }
}

void BM_LevelMoving(benchmark::State& state) { RunLevel(state, Scenario::Moving); }
void BM_LevelStill(benchmark::State& state) { RunLevel(state, Scenario::Still); }
void BM_LevelMovingSeeThrough(benchmark::State& state) { RunLevel(state, Scenario::MovingSeeThrough); }

BENCHMARK(BM_LevelMoving)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelStill)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelMovingSeeThrough)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
