// The selection's look: a frame with a faint fill laid just over the selected tile's top, in
// the lock colour, drawn over the level rather than in it (the tile keeps its own textures),
// and gone while the game runs.
#include <memory>
#include <string>
#include <vector>

#include "editor/Editor.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "mapview/MapManager.h"
#include "terrain/TileSides.h"

namespace orbwander {

namespace {

// Over the top, so that it never flickers with it.
constexpr float kLift = 0.03f;

// The top side of the tile, if it is drawn.
engine::GameObject* TopOf(TileKey tile) {
  engine::GameObject* object = engine::GameObject::Find(MapManager::TileName(tile));
  if (!object) return nullptr;
  for (engine::Transform* child : object->transform().children()) {
    if (child->gameObject().name() == TileSides::UP) return &child->gameObject();
  }
  return nullptr;
}

}  // namespace

std::optional<engine::Vector3> Editor::HighlightShownAt() const {
  const engine::GameObject* shown = highlight_.get();
  const auto* renderer = shown ? shown->GetComponent<engine::MeshRenderer>() : nullptr;
  const auto* filter = shown ? shown->GetComponent<engine::MeshFilter>() : nullptr;
  if (!renderer || !renderer->enabled || !shown->activeInHierarchy() || !filter || !filter->mesh()) return std::nullopt;
  return filter->mesh()->bounds().center;
}

void Editor::DrawSelectedTile(TileKey positionTile, const engine::Vector4& color) {
  engine::MeshRenderer* renderer = nullptr;
  if (engine::GameObject* shown = highlight_.get()) renderer = shown->GetComponent<engine::MeshRenderer>();
  if (color == white) {
    // Any tile: there is one highlight, and it goes.
    if (renderer && renderer->enabled) renderer->enabled = false;
    return;
  }
  engine::GameObject* top = TopOf(positionTile);
  auto* topFilter = top ? top->GetComponent<engine::MeshFilter>() : nullptr;
  const engine::Mesh* topMesh = topFilter ? topFilter->mesh().get() : nullptr;
  if (!topMesh) {
    if (renderer && renderer->enabled) renderer->enabled = false;
    return;
  }
  if (!renderer) {
    engine::GameObject* object = engine::GameObject::Create(kHighlightName);
    object->AddComponent<engine::MeshFilter>();
    renderer = object->AddComponent<engine::MeshRenderer>();
    engine::Material& look = renderer->material();
    look.SetShader(engine::Shader::kDecal);
    look.mainTexture = engine::Texture::Load(kHighlightTexture);
    highlight_ = object;
  }
  if (!renderer->enabled) renderer->enabled = true;
  if (renderer->material().color != color) renderer->material().color = color;
  // The frame follows the top as it is drawn now: rebuilt when the selection or its shape changed.
  if (highlightTile_ == positionTile && highlightVersion_ == topMesh->version() && highlightMesh_ == topMesh) return;
  highlightTile_ = positionTile;
  highlightVersion_ = topMesh->version();
  highlightMesh_ = topMesh;
  const engine::Matrix4 toWorld = top->transform().localToWorldMatrix();
  std::vector<engine::Vector3> vertices;
  std::vector<engine::Vector2> uv;
  const float west = static_cast<float>(positionTile.x) - 0.5f, north = static_cast<float>(positionTile.z) - 0.5f;
  for (const engine::Vector3& v : topMesh->vertices()) {
    const engine::Vector3 at(toWorld * engine::Vector4(v, 1));
    vertices.emplace_back(at.x, at.y + kLift, at.z);
    uv.emplace_back(at.x - west, at.z - north);
  }
  std::vector<engine::Vector3> normals(vertices.size(), engine::Vector3(0, 1, 0));
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->Refill(std::move(vertices), std::move(uv), std::move(normals), topMesh->triangles());
  highlight_->GetComponent<engine::MeshFilter>()->SetMesh(std::move(mesh));
}

}  // namespace orbwander
