#include "content/ContactShadows.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "mapview/MapManager.h"
#include "terrain/TileKey.h"
#include "terrain/VornMap.h"
#include "terrain/VornTile.h"

namespace orbwander::content {

namespace {

// Frames between two layings of every shadow after terrain changes.
constexpr std::uint64_t kTerrainFrames = 10;
// A piece moved less than this keeps its shadow.
constexpr float kStill = 1e-4f;
// Tiles whose centre lies this low are holes: nothing to lay a shadow on.
constexpr float kHoleBelow = VornTile::kHoleHeight + 1.0f;

// The height at (x, z) of the plane through a, b and c (not upright).
float PlaneHeight(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& c, float x, float z) {
  const engine::Vector3 n = glm::cross(b - a, c - a);
  if (std::abs(n.y) < 1e-6f) return a.y;
  return a.y - (n.x * (x - a.x) + n.z * (z - a.z)) / n.y;
}

// The drawn top of the tile under (x, z): a plane when its corners lie in one, else four
// wedges from the centre to each side; none over a hole.
std::optional<float> GroundAt(const VornMap& map, float x, float z) {
  const TileKey key{static_cast<std::int64_t>(std::lround(x)), static_cast<std::int64_t>(std::lround(z))};
  const std::shared_ptr<VornTile> tile = map.Get(key);
  if (!tile || tile->c <= kHoleBelow) return std::nullopt;
  const VornTile& t = *tile;
  const float fx = static_cast<float>(key.x), fz = static_cast<float>(key.z);
  const float w = fx - 0.5f, e = fx + 0.5f, n = fz - 0.5f, s = fz + 0.5f;
  const engine::Vector3 nw(w, t.nw, n), ne(e, t.ne, n), sw(w, t.sw, s), se(e, t.se, s), centre(fx, t.c, fz);
  const bool planar = t.c == (t.ne + t.sw) * 0.5f && t.c == (t.se + t.nw) * 0.5f;
  if (planar) return PlaneHeight(sw, se, ne, x, z);
  const float dx = x - w, dz = z - n;  // 0 to 1 from the north-west corner
  if (dz <= dx && dz <= 1 - dx) return PlaneHeight(centre, ne, nw, x, z);
  if (dz >= dx && dz >= 1 - dx) return PlaneHeight(centre, sw, se, x, z);
  if (dx <= dz) return PlaneHeight(centre, nw, sw, x, z);
  return PlaneHeight(centre, se, ne, x, z);
}

// The cuts of [from, to] at every half unit: tile borders and the lines through tile centres,
// so that each piece between them lies on at most two of a tile's wedges.
std::vector<float> Cuts(float from, float to) {
  std::vector<float> cuts{from};
  for (float line = std::floor(from * 2.0f + 1.0f) * 0.5f; line < to; line += 0.5f) {
    if (line > from) cuts.push_back(line);
  }
  cuts.push_back(to);
  return cuts;
}

}  // namespace

ShadowCaster::ShadowCaster() { Waiting().push_back(this); }

ShadowCaster::~ShadowCaster() { std::erase(Waiting(), this); }

std::vector<ShadowCaster*>& ShadowCaster::Waiting() {
  static std::vector<ShadowCaster*> waiting;
  return waiting;
}

float ContactShadows::HalfWidth(float radius, float height) {
  const float t = std::clamp(height / kFadeHeight, 0.0f, 1.0f);
  return radius * kSpread * (1.0f - 0.5f * t);
}

float ContactShadows::Darkness(float height) {
  const float t = std::clamp(height / kFadeHeight, 0.0f, 1.0f);
  return kRestDarkness * (1.0f - t) * (1.0f - t);
}

int ContactShadows::LevelFor(float darkness) {
  // Level k is (kLevels - k) / kLevels of the darkest.
  const int level = static_cast<int>(std::lround((1.0f - darkness / kDarkest) * kLevels));
  return std::clamp(level, 0, kLevels);
}

void ContactShadows::OnCreate() {
  filter_ = gameObject().AddComponent<engine::MeshFilter>();
  engine::Material& look = gameObject().AddComponent<engine::MeshRenderer>()->material();
  look.SetShader(engine::Shader::kDecal);
  look.mainTexture = engine::Texture::Load(kTexture);
  look.color = engine::Vector4(0, 0, 0, 1);
}

void ContactShadows::Lay(Shadow& shadow, const VornMap& map) {
  shadow.positions.clear();
  shadow.uv.clear();
  const ShadowCaster* caster = shadow.caster.get();
  if (!caster) return;
  const engine::Vector3 at = shadow.at;
  const std::optional<float> ground = GroundAt(map, at.x, at.z);
  if (!ground) return;
  const float height = std::max(at.y - caster->bottom - *ground, 0.0f);
  const int level = LevelFor(Darkness(height));
  if (level >= kLevels) return;
  const float half = HalfWidth(caster->radius, height);
  const float x0 = at.x - half, z0 = at.z - half;
  // The texture cell of that darkness; texture v runs up from the picture's bottom.
  const float cell = 1.0f / kCells;
  const engine::Vector2 cellMin(static_cast<float>(level % kCells) * cell,
                                1.0f - static_cast<float>(level / kCells + 1) * cell);
  const std::vector<float> xs = Cuts(x0, at.x + half), zs = Cuts(z0, at.z + half);
  // Each piece lies on its own tile's top, whatever the neighbours' heights: the part over a
  // lower tile lies down there, and the part over a hole is left out.
  constexpr int kGrid = 3;  // vertices a side: the two wedges of a piece meet on its diagonal
  for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
    for (std::size_t j = 0; j + 1 < zs.size(); ++j) {
      const float midX = (xs[i] + xs[i + 1]) * 0.5f, midZ = (zs[j] + zs[j + 1]) * 0.5f;
      const TileKey key{static_cast<std::int64_t>(std::lround(midX)), static_cast<std::int64_t>(std::lround(midZ))};
      engine::Vector3 grid[kGrid][kGrid];
      bool whole = true;
      for (int a = 0; a < kGrid && whole; ++a) {
        for (int b = 0; b < kGrid && whole; ++b) {
          const float x = xs[i] + (xs[i + 1] - xs[i]) * static_cast<float>(a) / (kGrid - 1);
          const float z = zs[j] + (zs[j + 1] - zs[j]) * static_cast<float>(b) / (kGrid - 1);
          // Read within the piece's own tile, never its neighbour's across the border.
          const float rx = std::clamp(x, static_cast<float>(key.x) - 0.499f, static_cast<float>(key.x) + 0.499f);
          const float rz = std::clamp(z, static_cast<float>(key.z) - 0.499f, static_cast<float>(key.z) + 0.499f);
          const std::optional<float> y = GroundAt(map, rx, rz);
          whole = y.has_value();
          if (whole) grid[a][b] = engine::Vector3(x, *y + kLift, z);
        }
      }
      if (!whole) continue;
      for (int a = 0; a + 1 < kGrid; ++a) {
        for (int b = 0; b + 1 < kGrid; ++b) {
          // Two triangles facing up: (a,b) (a,b+1) (a+1,b+1) and (a,b) (a+1,b+1) (a+1,b).
          const engine::Vector3 corners[6] = {grid[a][b], grid[a][b + 1],     grid[a + 1][b + 1],
                                              grid[a][b], grid[a + 1][b + 1], grid[a + 1][b]};
          for (const engine::Vector3& p : corners) {
            shadow.positions.push_back(p);
            shadow.uv.push_back(cellMin + engine::Vector2((p.x - x0) / (2 * half), (p.z - z0) / (2 * half)) * cell);
          }
        }
      }
    }
  }
}

void ContactShadows::OnFrame() {
  bool changed = false;
  auto& waiting = ShadowCaster::Waiting();
  for (auto it = waiting.begin(); it != waiting.end();) {
    if (&(*it)->gameObject().world() == &gameObject().world()) {
      Shadow& shadow = shadows_.emplace_back();
      shadow.caster = *it;
      shadow.at = engine::Vector3(std::nanf(""));  // laid below
      it = waiting.erase(it);
    } else {
      ++it;
    }
  }
  const std::size_t before = shadows_.size();
  std::erase_if(shadows_, [](const Shadow& s) { return !s.caster.alive(); });
  changed = shadows_.size() != before;

  // A changed terrain (an edit, tiles drawn or taken away) may move every shadow's ground.
  // Tiles come and go at the drawn range's border while the marble rolls, nearly every frame:
  // the shadows of the pieces that stand still follow such changes a few times a second.
  ++frame_;
  terrainPending_ = terrainPending_ || engine::Mesh::latestVersion() != terrainVersion_;
  terrainVersion_ = engine::Mesh::latestVersion();
  const bool terrainChanged = terrainPending_ && frame_ - terrainLaid_ >= kTerrainFrames;
  if (terrainChanged) {
    terrainPending_ = false;
    terrainLaid_ = frame_;
  }
  MapManager* manager = MapManager::Existing();
  const VornMap* map = manager ? manager->getMap() : nullptr;
  for (Shadow& shadow : shadows_) {
    const ShadowCaster& caster = *shadow.caster.get();
    const bool shown = caster.isActiveAndEnabled();
    if (!shown) {
      if (!shadow.positions.empty()) {
        shadow.positions.clear();
        shadow.uv.clear();
        shadow.at = engine::Vector3(std::nanf(""));
        changed = true;
      }
      continue;
    }
    const engine::Vector3 at = caster.transform().position();
    const bool moved = !(glm::all(glm::lessThan(glm::abs(at - shadow.at), engine::Vector3(kStill))));
    if (!moved && !terrainChanged) continue;
    shadow.at = at;
    if (map) {
      Lay(shadow, *map);
    } else {
      shadow.positions.clear();
      shadow.uv.clear();
    }
    changed = true;
  }
  if (!changed && meshes_[drawn_]) return;

  std::vector<engine::Vector3> positions, normals;
  std::vector<engine::Vector2> uv;
  for (const Shadow& shadow : shadows_) {
    positions.insert(positions.end(), shadow.positions.begin(), shadow.positions.end());
    uv.insert(uv.end(), shadow.uv.begin(), shadow.uv.end());
  }
  normals.assign(positions.size(), engine::Vector3(0, 1, 0));
  std::vector<std::int32_t> triangles(positions.size());
  for (std::size_t i = 0; i < triangles.size(); ++i) triangles[i] = static_cast<std::int32_t>(i);
  // Into the mesh not drawn now, then handed over: the batcher looks again at this renderer
  // alone, and the renderer's two copies on the graphics side are refilled in turn.
  std::shared_ptr<engine::Mesh>& next = meshes_[drawn_ == 0 ? 1 : 0];
  if (!next) next = std::make_shared<engine::Mesh>();
  next->Refill(std::move(positions), std::move(uv), std::move(normals), std::move(triangles));
  drawn_ = drawn_ == 0 ? 1 : 0;
  filter_->SetMesh(next);
}

}  // namespace orbwander::content
