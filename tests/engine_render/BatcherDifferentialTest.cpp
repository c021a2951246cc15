// A batcher kept over many frames only looks at what says it changed and rebuilds only the
// chunks it must. Whatever random edits a scene goes through, it has to draw exactly what a
// batcher built fresh from the same scene draws.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <compare>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "SceneHelpers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SceneBatcher.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"

using namespace engine;
using namespace render_test;

namespace {

constexpr int kFrames = 1500;

// One drawn triangle in world space with what it is drawn with; the same whether it came from
// a chunk's batch or a renderer drawn on its own. Values on a 1/1024 grid: every position the
// edits below reach lies on a coarser one, so rounding cannot split equal values.
struct DrawnTriangle {
  ShaderKind shader = ShaderKind::Diffuse;
  const Texture* texture = nullptr;
  std::array<long, 4> color{};
  bool interior = false;
  std::array<std::array<long, 5>, 3> corners{};  // x y z u v, the smallest first (winding kept)

  auto operator<=>(const DrawnTriangle&) const = default;
};

long OnGrid(float v) { return std::lround(static_cast<double>(v) * 1024); }

void Add(std::vector<DrawnTriangle>& out, const DrawItem& item, const Vector3 (&p)[3], const Vector2 (&uv)[3]) {
  if (glm::cross(p[1] - p[0], p[2] - p[0]) == Vector3(0)) return;  // covers no pixel
  DrawnTriangle t;
  t.shader = item.shader;
  t.texture = item.texture;
  for (int i = 0; i < 4; ++i) t.color[static_cast<std::size_t>(i)] = OnGrid(item.color[i]);
  t.interior = item.interior;
  for (std::size_t c = 0; c < 3; ++c) {
    t.corners[c] = {OnGrid(p[c].x), OnGrid(p[c].y), OnGrid(p[c].z), OnGrid(uv[c].x), OnGrid(uv[c].y)};
  }
  const auto smallest = std::min_element(t.corners.begin(), t.corners.end());
  std::rotate(t.corners.begin(), smallest, t.corners.end());
  out.push_back(t);
}

// Everything the batcher draws, sorted. Two orthographic views along opposite diagonals send
// every facing range of every batch between them; a batch is counted once, all its triangles.
std::vector<DrawnTriangle> DrawnBy(SceneBatcher& batcher) {
  std::vector<DrawnTriangle> drawn;
  std::vector<const BatchGeometry*> seen;
  bool looseTaken = false;
  for (const Vector3 direction : {glm::normalize(Vector3(1, 1, 1)), glm::normalize(Vector3(-1, -1, -1))}) {
    const Matrix4 clip = glm::ortho(-500.0f, 500.0f, -500.0f, 500.0f, -2000.0f, 2000.0f) *
                         glm::lookAt(Vector3(0), direction, Vector3(0, 1, 0));
    FrameDescription frame;
    batcher.Collect(clip, Vector3(0), 1e9f, frame, direction, true);
    for (const auto* list : {&frame.opaque, &frame.transparent}) {
      for (const DrawItem& item : *list) {
        if (item.batch) {
          if (std::find(seen.begin(), seen.end(), item.batch) != seen.end()) continue;
          seen.push_back(item.batch);
          const BatchGeometry& g = *item.batch;
          for (std::size_t i = 0; i + 2 < g.indices.size(); i += 3) {
            Vector3 p[3];
            Vector2 uv[3];
            for (std::size_t c = 0; c < 3; ++c) {
              const auto v = static_cast<std::size_t>(g.indices[i + c]);
              p[c] = g.positions[v];
              uv[c] = g.uv[v];
            }
            Add(drawn, item, p, uv);
          }
        } else if (item.mesh && !looseTaken) {  // both views send every renderer drawn alone
          const Mesh& mesh = *item.mesh;
          const bool identity = item.model == Matrix4(1.0f);
          const bool hasUV = mesh.uv().size() == mesh.vertices().size();
          for (std::size_t i = 0; i + 2 < mesh.triangles().size(); i += 3) {
            Vector3 p[3];
            Vector2 uv[3];
            for (std::size_t c = 0; c < 3; ++c) {
              const auto v = static_cast<std::size_t>(mesh.triangles()[i + c]);
              p[c] = identity ? mesh.vertices()[v] : Vector3(item.model * Vector4(mesh.vertices()[v], 1));
              uv[c] = hasUV ? mesh.uv()[v] : Vector2(0);
            }
            Add(drawn, item, p, uv);
          }
        }
      }
    }
    looseTaken = true;
  }
  std::sort(drawn.begin(), drawn.end());
  return drawn;
}

// One random edit: its kind and the numbers that pick what it touches, drawn once and applied
// to both scenes alike.
struct Edit {
  std::uint32_t kind, a, b, c;
};

// Each kind of edit with how often it comes, weighed so that the level neither empties nor
// overflows over the run.
struct EditKind {
  const char* name;
  std::uint32_t weight;
};
constexpr EditKind kEditKinds[] = {
    {"move", 3},
    {"turn", 1},
    {"scale", 1},
    {"colour", 2},
    {"texture", 2},
    {"shader", 2},
    {"interior", 1},
    {"switch", 2},
    {"activate", 2},
    {"mesh edit", 2},
    {"mesh set", 2},
    {"mesh new", 1},
    {"renderer gone", 1},
    {"filter gone", 1},
    {"object gone", 1},
    {"object gone at frame end", 1},
    {"object new", 4},
    {"second renderer", 1},
    {"filter added", 2},
    {"reparent", 1},
    {"level off and on", 0},  // at fixed frames, not drawn at random
};
constexpr std::uint32_t kKinds = sizeof(kEditKinds) / sizeof(kEditKinds[0]);
constexpr std::uint32_t kLevelSwitch = kKinds - 1;

std::uint32_t DrawKind(std::mt19937& random) {
  std::uint32_t total = 0;
  for (const EditKind& k : kEditKinds) total += k.weight;
  std::uint32_t pick = static_cast<std::uint32_t>(random() % total);
  for (std::uint32_t kind = 0;; ++kind) {
    if (pick < kEditKinds[kind].weight) return kind;
    pick -= kEditKinds[kind].weight;
  }
}

const std::vector<std::shared_ptr<Texture>>& Textures() {
  static const std::vector<std::shared_ptr<Texture>> textures = {
      Texture::Solid({0.2f, 0.8f, 0.2f, 1}), Texture::Solid({0.6f, 0.5f, 0.4f, 1}), Texture::Solid({1, 1, 1, 0.5f})};
  return textures;
}

// A small level of tiles in four chunks (tops and walls below a tile object each), built and
// edited the same way in each of two worlds.
class Scene {
 public:
  Scene() {
    GameObject* root = Make("level", nullptr);
    for (int x = 0; x < 6; ++x) {
      for (int z = 0; z < 6; ++z) {
        GameObject* tile = Make(std::to_string(x) + "," + std::to_string(z), root);
        tile->transform().SetLocalPosition({static_cast<float>(x) * 3, 0, static_cast<float>(z) * 3});
        AddSide("UP", tile, UpSquare(0, 0, 1));
        AddSide("NORTH", tile, Quad({-0.5f, 0, 0.5f}, {-0.5f, 1, 0.5f}, {0.5f, 1, 0.5f}, {0.5f, 0, 0.5f}));
        if ((x + z) % 5 == 0) {  // a second renderer on the top, sharing its filter
          objects_.back()->AddComponent<MeshRenderer>()->material().color = {1, 0, 0, 1};
        }
      }
    }
    // One mesh drawn by several sides.
    meshes_.push_back(UpSquare(0, 0, 2));
    for (std::size_t i = 3; i < objects_.size(); i += 11) {
      if (auto* filter = objects_[i]->GetComponent<MeshFilter>()) filter->SetMesh(meshes_.back());
    }
  }

  World& world() { return world_; }

  void Apply(const Edit& e) {
    if (e.kind == kLevelSwitch) {  // everything goes, and comes back
      objects_.front()->SetActive(!objects_.front()->activeSelf());
      return;
    }
    GameObject* object = objects_[1 + e.a % (objects_.size() - 1)].get();  // not the level's root
    if (!object) return;                                                   // gone in both
    auto* renderer = object->GetComponent<MeshRenderer>();
    auto* filter = object->GetComponent<MeshFilter>();
    Transform& transform = object->transform();
    const float step = 0.5f * static_cast<float>(static_cast<int>(e.b % 9) - 4);
    switch (e.kind) {
      case 0:
        transform.SetLocalPosition(transform.localPosition() +
                                   Vector3(step, 0.25f * static_cast<float>(e.c % 3), step / 2));
        break;
      case 1: transform.Rotate({0, 90, 0}); break;
      case 2: transform.SetLocalScale({1, 1 + static_cast<float>(e.b % 3), 1}); break;
      case 3:
        if (renderer) renderer->material().color = {0.25f * static_cast<float>(e.b % 5), 1, 0.5f, e.c % 2 ? 1 : 0.5f};
        break;
      case 4:
        if (renderer) {
          renderer->material().mainTexture = e.b % 4 == 3 ? nullptr : Textures()[e.b % 4];
        }
        break;
      case 5: {
        static constexpr std::string_view shaders[] = {Shader::kDiffuse, Shader::kGhost, Shader::kTransparentVertexLit,
                                                       Shader::kDecal};
        if (renderer) renderer->material().SetShader(shaders[e.b % 4]);
        break;
      }
      case 6:
        if (renderer) renderer->SetInterior(!renderer->interior());
        break;
      case 7:
        if (renderer) renderer->enabled = !renderer->enabled;
        break;
      case 8: object->SetActive(!object->activeSelf()); break;
      case 9: EditMesh(*meshes_[e.b % meshes_.size()], e.c); break;
      case 10:
        if (filter) filter->SetMesh(e.c % 6 == 0 ? nullptr : meshes_[e.b % meshes_.size()]);
        break;
      case 11:
        meshes_.push_back(UpSquare(step, -step, 0.5f * static_cast<float>(e.c % 4)));
        if (filter) filter->SetMesh(meshes_.back());
        break;
      case 12:
        if (renderer) DestroyImmediate(renderer);
        break;
      case 13:
        if (filter) DestroyImmediate(filter);
        break;
      case 14:
        if (e.b % 3 == 0) DestroyImmediate(object);
        break;
      case 15:
        if (e.b % 3 == 0) world_.DestroyAtFrameEnd(object);
        break;
      case 16: {
        GameObject* parent = objects_[e.b % objects_.size()].get();
        GameObject* made = Make("new", parent ? parent : objects_.front().get());
        made->transform().SetLocalPosition({step, 0.5f, -step});
        if (e.c % 3 != 0) made->AddComponent<MeshFilter>(meshes_[e.c % meshes_.size()]);
        made->AddComponent<MeshRenderer>()->material().color = {0.5f, 0.5f, 1, 1};
        break;
      }
      case 17: object->AddComponent<MeshRenderer>()->material().color = {0, 0, 1, 1}; break;
      case 18:
        if (!filter) object->AddComponent<MeshFilter>(meshes_[e.b % meshes_.size()]);
        break;
      case 19:
        if (GameObject* parent = objects_[e.b % objects_.size()].get()) transform.SetParent(&parent->transform());
        break;
      default: break;
    }
  }

 private:
  GameObject* Make(const std::string& name, GameObject* parent) {
    GameObject* object = world_.CreateObject(name, parent);
    objects_.emplace_back(object);
    return object;
  }

  void AddSide(const std::string& name, GameObject* tile, std::shared_ptr<Mesh> mesh) {
    GameObject* side = Make(name, tile);
    meshes_.push_back(mesh);
    side->AddComponent<MeshFilter>(std::move(mesh));
    side->AddComponent<MeshRenderer>()->material().mainTexture = Textures()[objects_.size() % 2];
  }

  static void EditMesh(Mesh& mesh, std::uint32_t how) {
    std::vector<Vector3> vertices = mesh.vertices();
    switch (how % 5) {
      case 0:
        for (Vector3& v : vertices) v.y += 0.25f;
        mesh.SetVertices(std::move(vertices));
        break;
      case 1:  // the triangles now point past the vertices: nothing drawn until mended
        if (!vertices.empty()) vertices.pop_back();
        mesh.SetVertices(std::move(vertices));
        break;
      case 2: {
        std::vector<std::int32_t> triangles = mesh.triangles();
        std::reverse(triangles.begin(), triangles.end());
        mesh.SetTriangles(std::move(triangles));
        break;
      }
      case 3: {
        std::vector<Vector2> uv(vertices.size(), Vector2(0.5f, 0.25f));
        mesh.SetUV(std::move(uv));
        break;
      }
      default: {  // a fresh square: mends one broken above
        const std::shared_ptr<Mesh> square = UpSquare(0, 0, 0.25f * static_cast<float>(how % 7));
        mesh.SetVertices(square->vertices());
        mesh.SetUV(square->uv());
        mesh.SetTriangles(square->triangles());
        break;
      }
    }
  }

  World world_;
  std::vector<Ref<GameObject>> objects_;  // every object made, in the order made
  std::vector<std::shared_ptr<Mesh>> meshes_;
};

TEST(BatcherDifferential, AKeptBatcherDrawsWhatAFreshOneDrawsAfterRandomEdits) {
  LogCapture log;  // broken meshes are reported as they come and go
  std::mt19937 random(20261225);
  Scene kept, twin;
  SceneBatcher batcher(kept.world());
  std::size_t framesWithLoose = 0, rebuilds = 0, lastDrawn = 0;
  std::vector<std::uint32_t> kindsSeen(kKinds, 0);
  for (int frame = 0; frame < kFrames; ++frame) {
    // Mostly a few edits a frame; now and then a quiet stretch, so changed renderers settle.
    const bool quiet = frame % 100 >= 60 && frame % 100 < 95;
    const int edits = quiet ? 0 : static_cast<int>(random() % 5);
    std::vector<Edit> due;
    for (int i = 0; i < edits; ++i) {
      const std::uint32_t kind = DrawKind(random);
      due.push_back(Edit{kind, static_cast<std::uint32_t>(random()), static_cast<std::uint32_t>(random()),
                         static_cast<std::uint32_t>(random())});
    }
    if (frame % 100 == 40 || frame % 100 == 43) due.push_back(Edit{kLevelSwitch, 0, 0, 0});
    std::string applied;
    for (const Edit& edit : due) {
      kept.Apply(edit);
      twin.Apply(edit);
      ++kindsSeen[edit.kind];
      applied += std::string(kEditKinds[edit.kind].name) + "; ";
    }
    kept.world().RunFrame(1.0 / 60);
    twin.world().RunFrame(1.0 / 60);
    batcher.Sync();
    const std::vector<DrawnTriangle> drawn = DrawnBy(batcher);
    SceneBatcher fresh(twin.world());
    fresh.Sync();
    const std::vector<DrawnTriangle> expected = DrawnBy(fresh);
    ASSERT_EQ(drawn.size(), expected.size()) << "frame " << frame << " after: " << applied;
    ASSERT_TRUE(drawn == expected) << "frame " << frame << " after: " << applied;
    if (batcher.stats().looseRenderers > 0) ++framesWithLoose;
    rebuilds += batcher.stats().chunksRebuilt;
    lastDrawn = drawn.size();
  }
  // The run went through every path it is meant to check.
  EXPECT_GT(framesWithLoose, 0u);
  EXPECT_GT(rebuilds, static_cast<std::size_t>(kFrames) / 4);
  EXPECT_GT(lastDrawn, 50u) << "the scene still holds something to draw at the end";
  for (std::uint32_t kind = 0; kind < kKinds; ++kind) EXPECT_GT(kindsSeen[kind], 10u) << kEditKinds[kind].name;
}

}  // namespace
