/*
 * Builds, rebuilds and removes the scene objects that show map tiles. Each tile has one object,
 * indexed in tileObjects_ by its key, and its sides are child objects found by name.
 * CreateOrUpdateSide takes geometry and texture names from vornmap_ and puts fresh components on
 * the side's object, while DestroyWall and DestroyTile take objects away again. A destroyed side
 * can still be in the tree for a while, so doomed_ records it and the later walks pass it over.
 */
#include <functional>
#include <string>
#include <utility>

#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "mapview/MapManager.h"
#include "terrain/TileSides.h"
#include "terrain/VornMap.h"

namespace orbwander {

namespace {

constexpr std::string_view kInternal = "INTERNAL";
// The size of doomed_ from which Doom sweeps out entries whose objects are gone; below it they
// simply stay.
constexpr std::size_t kDoomedPruneSize = 256;

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Self first, then every descendant depth-first.
void VisitTree(engine::GameObject& object, const std::function<void(engine::GameObject&)>& visit) {
  visit(object);
  // A copy: the visit does not add children, but keep the walk safe if it ever does.
  const std::vector<engine::Transform*> children = object.transform().children();
  for (engine::Transform* child : children) VisitTree(child->gameObject(), visit);
}

}  // namespace

// The key x = 3, z = -2 gives "3,-2".
std::string MapManager::TileName(TileKey p) { return std::to_string(p.x) + "," + std::to_string(p.z); }

// Only the exact name "UP" takes the tile's own top texture. A name holding both INTERNAL and UP
// gets "tile-internal", any other internal one "wall-internal", and the rest the wall texture. A
// missing texture gives an empty name, which CachedTexture turns into null.
std::string MapManager::SideTextureName(std::string_view side, const VornTile& tile) {
  if (side == "UP") return tile.tex_tile.value_or("");
  if (Contains(side, kInternal)) return Contains(side, "UP") ? "tile-internal" : "wall-internal";
  return tile.tex_wall.value_or("");
}

std::string_view MapManager::SideShaderName(std::string_view side) {
  return Contains(side, kInternal) ? engine::Shader::kTransparentVertexLit : engine::Shader::kDiffuse;
}

bool MapManager::SideHasCollider(std::string_view side) { return !Contains(side, kInternal); }

bool MapManager::SideIsInterior(std::string_view side) { return Contains(side, kInternal); }

std::vector<Vector3> MapManager::GetVertices(std::int64_t x, std::int64_t z, std::string_view side, bool test) const {
  return vornmap_->GetVertices(x, z, side, test);
}

std::vector<Vector2> MapManager::GetUV(TileKey p, std::string_view side) const { return vornmap_->GetUV(p, side); }

// The cache is keyed by the bare name; the folder is added only for the load.
std::shared_ptr<engine::Texture> MapManager::CachedTexture(const std::string& name) {
  // A tile without a texture name draws the material's default look.
  if (name.empty()) return nullptr;
  auto found = textureCache.find(name);
  if (found != textureCache.end()) return found->second;
  std::shared_ptr<engine::Texture> texture = engine::Texture::Load(std::string(kTextureFolder) + name);
  textureCache.emplace(name, texture);  // a miss is remembered too
  return texture;
}

engine::GameObject* MapManager::TileObject(TileKey p, bool create) {
  auto found = tileObjects_.find(p);
  if (found != tileObjects_.end()) {
    if (engine::GameObject* object = found->second.get()) return object;
    // The entry outlived its object. It has to go, because the emplace below would not replace an
    // existing key.
    tileObjects_.erase(found);
  }
  if (!create) return nullptr;
  engine::GameObject* object = engine::GameObject::Create(TileName(p), gameobject.get());
  tileObjects_.emplace(p, object);
  return object;
}

// An id alone is not enough: the entry counts only while its object is still alive.
bool MapManager::Doomed(const engine::GameObject& object) const {
  auto found = doomed_.find(object.instanceId());
  return found != doomed_.end() && found->second.alive();
}

void MapManager::Doom(engine::GameObject& object) {
  // Sweeping removes dead entries only, so the map can grow past this size while many doomed
  // objects are still alive.
  if (doomed_.size() >= kDoomedPruneSize)
    std::erase_if(doomed_, [](const auto& entry) { return !entry.second.alive(); });
  doomed_.emplace(object.instanceId(), &object);
  engine::Destroy(&object);
}

// The map must hold a tile at p, since the result of Get(p) is dereferenced below. The tile's
// object is created if needed.
void MapManager::CreateOrUpdateSide(TileKey p, std::string_view side, bool test) {
  engine::GameObject* tile = TileObject(p, true);

  // Strip every object of this name (not those already on their way out); the last one
  // found is rebuilt with its own mesh.
  engine::GameObject* sideObject = nullptr;
  std::shared_ptr<engine::Mesh> mesh;
  VisitTree(*tile, [&](engine::GameObject& object) {
    if (object.name() != side || Doomed(object)) return;
    std::shared_ptr<engine::Mesh> kept;
    if (auto* filter = object.GetComponent<engine::MeshFilter>()) {
      // Holding the mesh here keeps it alive when its filter is removed on the next line.
      kept = filter->mesh();
      object.RemoveComponent(filter);
    }
    if (auto* renderer = object.GetComponent<engine::MeshRenderer>()) object.RemoveComponent(renderer);
    if (auto* collider = object.GetComponent<engine::MeshCollider>()) object.RemoveComponent(collider);
    sideObject = &object;
    // Assigned even when null, so the mesh always belongs to the same object as sideObject and
    // never to an earlier match.
    mesh = std::move(kept);
  });
  if (!sideObject) sideObject = engine::GameObject::Create(std::string(side), tile);

  const std::shared_ptr<engine::Texture> texture = CachedTexture(SideTextureName(side, *vornmap_->Get(p)));

  if (!mesh) mesh = std::make_shared<engine::Mesh>();
  // A reused mesh still holds the old geometry, and the new side may have a different number of
  // vertices.
  mesh->Clear();
  const std::vector<Vector3> vertices = GetVertices(p.x, p.z, side, test);
  std::vector<engine::Vector3> positions;
  positions.reserve(vertices.size());
  for (const Vector3& v : vertices) positions.emplace_back(v.x, v.y, v.z);
  mesh->SetVertices(std::move(positions));
  // The triangles depend on the vertex count alone, so this must be the count just set.
  mesh->SetTriangles(VornMap::GetTriangles(static_cast<std::int32_t>(vertices.size())));
  const std::vector<Vector2> uv = GetUV(p, side);
  std::vector<engine::Vector2> coordinates;
  coordinates.reserve(uv.size());
  for (const Vector2& c : uv) coordinates.emplace_back(c.x, c.y);
  mesh->SetUV(std::move(coordinates));
  // Normals are worked out from positions and triangles, so both have to be in place by now.
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();

  sideObject->AddComponent<engine::MeshFilter>(mesh);
  // The collider shares the filter's mesh and is added once that is filled. Internal sides get
  // none.
  if (SideHasCollider(side)) sideObject->AddComponent<engine::MeshCollider>(mesh);
  auto* renderer = sideObject->AddComponent<engine::MeshRenderer>();
  renderer->material().mainTexture = texture;
  renderer->material().SetShader(SideShaderName(side));
  // An internal side is always interior; any other only while a neighbour hides it.
  renderer->SetInterior(SideIsInterior(side) || WallHiddenByNeighbour(p, side, test));
  // A top is built first when a tile is drawn: the walls its neighbours turn towards it may hide now.
  if (side == TileSides::UP) SetNeighbourWallsHidden(p, true);
}

// Does nothing for a tile without an object, as TileObject is told not to create one. Matches are
// gathered first and doomed after the walk, so the tree is not changed while it is being visited.
void MapManager::DestroyWall(TileKey p, std::string_view side) {
  engine::GameObject* tile = TileObject(p, false);
  if (!tile) return;
  std::vector<engine::GameObject*> matches;
  VisitTree(*tile, [&](engine::GameObject& object) {
    if (object.name() == side && !Doomed(object)) matches.push_back(&object);
  });
  for (engine::GameObject* object : matches) Doom(*object);
}

void MapManager::DestroyTile(TileKey p) {
  SetNeighbourWallsHidden(p, false);
  vornmap_->InvalidTile(p.x, p.z);
  auto found = tileObjects_.find(p);
  // The neighbours' walls and the map data have been updated by now, even for a tile that was
  // never drawn.
  if (found == tileObjects_.end()) return;
  // Out of the index at once, so a redraw in this frame builds a fresh tile object.
  if (engine::GameObject* object = found->second.get()) engine::Destroy(object);
  tileObjects_.erase(found);
}

}  // namespace orbwander
