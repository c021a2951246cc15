#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/Math.h"

namespace engine {
class Mesh;
class MeshFilter;
}  // namespace engine

namespace orbwander {
class VornMap;
}  // namespace orbwander

namespace orbwander::content {

// A piece that lays a shadow on the ground under it (the marbles, the targets, the posts).
class ShadowCaster final : public engine::Component {
 public:
  ShadowCaster();
  ~ShadowCaster() override;
  ShadowCaster(const ShadowCaster&) = delete;
  ShadowCaster& operator=(const ShadowCaster&) = delete;

  float radius = 0.5f;  // half the shadow's width while the piece rests on the ground
  float bottom = 0.5f;  // from the piece's position down to its lowest point

 private:
  friend class ContactShadows;
  // Casters that no ContactShadows has taken on yet (main thread only).
  static std::vector<ShadowCaster*>& Waiting();
};

// The soft round shadow under every caster of the scene, laid on the tops of the map's tiles
// straight below it, cut at the tile borders so that the part over a lower tile lies on that
// tile (a marble over an edge shows it). The higher a piece hangs above the ground, the
// smaller and lighter its shadow, gone at kFadeHeight. All shadows are one mesh, one draw;
// only the casters that moved are looked at again, all of them when the terrain changed.
class ContactShadows final : public engine::Component {
 public:
  static constexpr const char* kObjectName = "ContactShadows";
  static constexpr const char* kTexture = "Texture/shadow";
  // The texture holds the shadow at kLevels darknesses, in a kCells by kCells grid read row
  // by row from the top left; the first is kDarkest at its middle, each next one a step lighter.
  static constexpr int kCells = 4;
  static constexpr int kLevels = kCells * kCells;
  static constexpr float kDarkest = 0.75f;
  static constexpr float kFadeHeight = 4.0f;
  // Where the caster rests, its shadow is this much wider than the piece and this dark.
  static constexpr float kSpread = 1.6f;
  static constexpr float kRestDarkness = 0.75f;
  static constexpr float kLift = 0.02f;  // above the ground, so that it never flickers with it

  // The shadow's half width and darkness for a caster `height` above the ground.
  static float HalfWidth(float radius, float height);
  static float Darkness(float height);
  // The texture cell drawn for a darkness (0: none is drawn).
  static int LevelFor(float darkness);

  void OnCreate() override;
  void OnFrame() override;

  // The mesh drawn in the last frame (none before the first).
  const engine::Mesh* mesh() const { return meshes_[drawn_].get(); }

 private:
  struct Shadow {
    engine::Ref<ShadowCaster> caster;
    engine::Vector3 at{0, 0, 0};
    std::vector<engine::Vector3> positions;
    std::vector<engine::Vector2> uv;
  };
  // Lays the shadow of the caster at its position now on the map's tiles.
  static void Lay(Shadow& shadow, const VornMap& map);

  std::vector<Shadow> shadows_;
  std::shared_ptr<engine::Mesh> meshes_[2];
  int drawn_ = 0;
  engine::MeshFilter* filter_ = nullptr;
  std::uint64_t terrainVersion_ = 0;
  std::uint64_t frame_ = 0;
  std::uint64_t terrainLaid_ = 0;
  bool terrainPending_ = false;
};

}  // namespace orbwander::content
