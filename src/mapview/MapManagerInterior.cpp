// The internal sides lie inside the tiles' columns, behind their tops and outer walls. The
// renderer leaves them out except where a see-through side lets them show, or when this
// manager says the camera can look straight at them.
#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "mapview/MapManager.h"
#include "terrain/VornMap.h"
#include "terrain/VornTile.h"

namespace orbwander {

namespace {

// Below this the camera is under every tile's walls, where the columns stand open.
constexpr float kBelowTerrain = -99.0f;
// A near plane wider than this (a huge orthographic view) is not looked into tile by tile.
constexpr float kLargestReach = 32.0f;
// From a tile's centre to the far corners of its neighbours, whose columns it can open.
constexpr float kTileReach = 2.2f;
// Farther out than this along x or z no tile can be told apart (nor counted to without overflow).
constexpr float kFarthestTile = 1e9f;

}  // namespace

void MapManager::OnCreate() { WatchCameraForInterior(); }

void MapManager::WatchCameraForInterior() {
  if (interiorCheckGiven_) return;
  auto* render = engine::World::Current().FindSubsystem<engine::RenderSystem>();
  if (!render) return;  // none yet: tried again next frame
  interiorCheckGiven_ = true;
  render->SetCameraSeesInterior(
      [manager = engine::Ref<MapManager>(this)](const engine::Camera& camera, float drawnRange) {
        const MapManager* live = manager.get();
        return live && live->CameraSeesInterior(camera, drawnRange);
      },
      this);
}

bool MapManager::CameraSeesInterior(const engine::Camera& camera, float drawnRange) const {
  if (!vornmap_) return false;
  const engine::Vector3 eye = camera.transform().position();
  const float reach = camera.NearPlaneReach();
  if (!std::isfinite(eye.x) || !std::isfinite(eye.y) || !std::isfinite(eye.z) || !(reach < kLargestReach)) return true;
  const float lowest = eye.y - reach;
  if (lowest <= kBelowTerrain) return true;
  // Tiles still to be drawn or removed leave their neighbours' columns open for a while.
  const auto withinRange = [&](const TileKey& key) {
    const float dx = static_cast<float>(key.x) - eye.x, dz = static_cast<float>(key.z) - eye.z;
    return !(std::sqrt(dx * dx + dz * dz) - kTileReach > drawnRange);
  };
  if (std::any_of(vornmap_->addingKeys.begin(), vornmap_->addingKeys.end(), withinRange) ||
      std::any_of(vornmap_->removeKeys.begin(), vornmap_->removeKeys.end(), withinRange)) {
    return true;
  }
  if (std::abs(eye.x) > kFarthestTile || std::abs(eye.z) > kFarthestTile) return false;
  // Tile (x, z) covers x - 0.5 to x + 0.5: every tile under the ball round the camera.
  const auto first = [](float v) { return static_cast<std::int64_t>(std::floor(v + 0.5f)); };
  const std::int64_t x0 = first(eye.x - reach), x1 = first(eye.x + reach);
  const std::int64_t z0 = first(eye.z - reach), z1 = first(eye.z + reach);
  for (std::int64_t x = x0; x <= x1; ++x) {
    for (std::int64_t z = z0; z <= z1; ++z) {
      const std::shared_ptr<VornTile> tile = vornmap_->Get(TileKey{x, z});
      const float top = std::max({tile->c, tile->nw, tile->ne, tile->sw, tile->se});
      if (lowest < top) return true;
    }
  }
  return false;
}

}  // namespace orbwander
