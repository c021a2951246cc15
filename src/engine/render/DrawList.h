#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/scene/Math.h"

namespace engine {

class Texture;
struct OverlayQuad;

// Triangles already in world space: one batch of a chunk, uploaded once per version.
struct BatchGeometry {
  std::uint64_t id = 0;
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  std::vector<std::int32_t> indices;
};

// One draw: a batch (identity model matrix) or a single mesh with its model matrix.
struct DrawItem {
  const BatchGeometry* batch = nullptr;
  const Mesh* mesh = nullptr;
  Matrix4 model{1.0f};
  ShaderKind shader = ShaderKind::Diffuse;
  const Texture* texture = nullptr;  // none: plain white
  Vector4 color{1, 1, 1, 1};
  float distance = 0;  // from the camera, for back-to-front order
};

// Everything a backend needs to draw one frame.
struct FrameDescription {
  int width = 0;
  int height = 0;
  Matrix4 view{1.0f};        // world to GL eye space (looking along -z)
  Matrix4 projection{1.0f};  // GL clip space
  Vector3 cameraPosition{0, 0, 0};
  bool hasCamera = false;
  SkySettings sky;
  FogSettings fog;
  LightSettings light;
  std::vector<DrawItem> opaque;
  std::vector<DrawItem> transparent;  // already sorted back to front
  const std::vector<OverlayQuad>* overlay = nullptr;
};

}  // namespace engine
