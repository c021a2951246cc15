// The selection's look: the outer sides of the selected tile in a lock colour on white
// textures, or back to the tile's own textures.
#include <memory>
#include <string>
#include <string_view>

#include "editor/Editor.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "mapview/MapManager.h"
#include "terrain/TileSides.h"
#include "terrain/VornTile.h"

namespace orbwander {

namespace {

constexpr std::string_view kInternal = "INTERNAL";

std::shared_ptr<engine::Texture> OwnTexture(const std::string& name) {
  // A tile without a texture name is drawn without one (the map manager does the same).
  if (name.empty()) return nullptr;
  return engine::Texture::Load(std::string(MapManager::kTextureFolder) + name);
}

}  // namespace

void Editor::DrawSelectedTile(TileKey positionTile, const engine::Vector4& color) {
  engine::GameObject* tile = engine::GameObject::Find(MapManager::TileName(positionTile));
  if (!tile) return;
  const bool restore = color == white;
  std::shared_ptr<VornTile> own;
  if (restore) {
    MapManager* map = Map();
    if (!map || !map->getMap()) return;
    own = map->Get(positionTile.x, positionTile.z);
  }
  for (engine::Transform* child : tile->transform().children()) {
    engine::GameObject& side = child->gameObject();
    auto* renderer = side.GetComponent<engine::MeshRenderer>();
    if (!renderer || side.name().find(kInternal) != std::string::npos) continue;
    engine::Material& material = renderer->material();
    material.SetColor(engine::Material::kColorProperty, color);
    const bool top = side.name() == TileSides::UP;
    if (restore) {
      material.mainTexture = OwnTexture(MapManager::SideTextureName(side.name(), *own));
    } else {
      material.mainTexture = engine::Texture::Load(top ? kHighlightTop : kHighlightWall);
    }
  }
}

}  // namespace orbwander
