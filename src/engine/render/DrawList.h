#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ScreenRect.h"
#include "engine/render/Shader.h"
#include "engine/scene/Math.h"

namespace engine {

class Texture;
struct OverlayQuad;

// Triangles of a batch sorted by the way they face. Faces that lie in a plane x, y or z =
// constant go to that axis and sign's range; the rest to the mixed one. A whole range faces
// away from a camera on the back side of all its planes, and is then not drawn at all.
enum class Facing : std::uint8_t { Mixed, PosY, PosX, PosZ, NegX, NegZ, NegY, Count };

struct FacingRange {
  std::int32_t firstIndex = 0;
  std::int32_t indexCount = 0;
  // Positive facings: the smallest plane coordinate; negative: the largest.
  float plane = 0;
};

// Triangles already in world space: one batch of a chunk, uploaded once (a rebuilt chunk
// gets new ids).
struct BatchGeometry {
  std::uint64_t id = 0;
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  std::vector<std::int32_t> indices;
  FacingRange ranges[static_cast<int>(Facing::Count)];
};

// One draw: a batch (identity model matrix) or a single mesh with its model matrix.
struct DrawItem {
  const BatchGeometry* batch = nullptr;
  std::uint8_t visibleRanges = 0xff;  // of the batch's facing ranges
  const Mesh* mesh = nullptr;
  Matrix4 model{1.0f};
  ShaderKind shader = ShaderKind::Diffuse;
  const Texture* texture = nullptr;  // none: plain white
  Vector4 color{1, 1, 1, 1};
  float distance = 0;     // from the camera, for back-to-front order
  bool interior = false;  // an inside face (MeshRenderer::interior)
  bool decal = false;     // blended onto the surface under it; nothing shows through it
  // Transparent items: where the item can appear. With `scissored` the backend draws only
  // inside it.
  ScreenRect screenRect = ScreenRect::Whole();
  bool scissored = false;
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
  const Texture* skyPicture = nullptr;  // sky.picture, loaded; none: the gradient
  FogSettings fog;
  LightSettings light;
  QualitySettings quality;
  std::vector<DrawItem> opaque;
  std::vector<DrawItem> transparent;  // already sorted back to front
  const std::vector<OverlayQuad>* overlay = nullptr;
};

}  // namespace engine
