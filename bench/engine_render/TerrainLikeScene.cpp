/*
 * Builds a repeatable tiled landscape from a fixed height formula and tells whether a ball dips
 * into it. HeightAt is the one source of heights: the builder uses it for the tile meshes and for
 * how far the outer walls drop, and InsideTerrain calls it again instead of reading the built
 * objects. The two therefore agree only while both get the same size and share kTopRise. Each
 * side's geometry passes through MakeMesh to AddSide, which hangs it under its tile, while the few
 * textures are shared by all tiles.
 */
#include "TerrainLikeScene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"

using namespace engine;

namespace render_bench {
namespace {

constexpr float kTopRise = 0.1f;  // a tile top's centre stands this much above its corners

// An RGBA image of 8 by 8 squares, each 8 pixels wide. Channels must lie in 0 to 1, as they are
// scaled by 255 and truncated into a byte: 0.3 becomes 76.
std::shared_ptr<Texture> Checker(Vector3 a, Vector3 b, float alpha = 1) {
  constexpr int n = 64;
  std::vector<std::uint8_t> px(n * n * 4);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const Vector3 c = ((x / 8 + y / 8) % 2) ? a : b;
      std::uint8_t* p = &px[static_cast<std::size_t>(y * n + x) * 4];
      p[0] = static_cast<std::uint8_t>(c.r * 255);
      p[1] = static_cast<std::uint8_t>(c.g * 255);
      p[2] = static_cast<std::uint8_t>(c.b * 255);
      p[3] = static_cast<std::uint8_t>(alpha * 255);
    }
  }
  return std::make_shared<Texture>(n, n, std::move(px));
}

std::shared_ptr<Mesh> MakeMesh(std::vector<Vector3> v, std::vector<Vector2> uv, std::vector<std::int32_t> t) {
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices(std::move(v));
  mesh->SetTriangles(std::move(t));
  mesh->SetUV(std::move(uv));
  // Normals and bounds derive from the geometry, so they come after the vertices and triangles are
  // set.
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}

// A vertical quad over the edge p-q (x, z) rising from `bottom` to `top`; for the edge
// direction (dx, dz) = q - p its front faces (-dz, dx).
std::shared_ptr<Mesh> Wall(Vector2 p, Vector2 q, float bottom, float top) {
  // The v coordinate runs to the wall's height, not to 1, so a wall 2 units high spans the texture
  // twice and the squares keep their size.
  return MakeMesh({{q.x, bottom, q.y}, {q.x, top, q.y}, {p.x, top, p.y}, {p.x, bottom, p.y}},
                  {{0, 0}, {0, top - bottom}, {1, top - bottom}, {1, 0}}, {0, 1, 2, 0, 2, 3});
}

void AddSide(GameObject* tile, const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Texture> texture,
             std::string_view shader) {
  GameObject* side = GameObject::Create(name, tile);
  side->AddComponent<MeshFilter>(std::move(mesh));
  auto* renderer = side->AddComponent<MeshRenderer>();
  renderer->material().mainTexture = std::move(texture);
  renderer->material().SetShader(shader);
  // As the game marks them: the inner faces lie inside the tile's column.
  renderer->SetInterior(std::string_view(name).find("INTERNAL") != std::string_view::npos);
}

}  // namespace

// Heights come in steps of 0.5: at (0, 0) the waves sum to 1.2, doubled and rounded to 2, halved
// to 1, which gives 4.
float HeightAt(int x, int z) {
  const float fx = static_cast<float>(x), fz = static_cast<float>(z);
  return 3.0f +
         std::round((1.5f * std::sin(fx * 0.31f) + 1.2f * std::cos(fz * 0.23f) + 0.6f * std::sin((fx + fz) * 0.7f)) *
                    2) /
             2;
}

bool InsideTerrain(const Vector3& point, float radius, int size) {
  if (point.y - radius < 0) return true;  // the level's walls reach down to 0 and no further
  // Tile i covers i - 0.5 to i + 0.5, hence the added half before flooring. With x 10.4 and radius
  // 0.2 the range is tiles 10 to 11.
  const int x0 = static_cast<int>(std::floor(point.x - radius + 0.5f)),
            x1 = static_cast<int>(std::floor(point.x + radius + 0.5f));
  const int z0 = static_cast<int>(std::floor(point.z - radius + 0.5f)),
            z1 = static_cast<int>(std::floor(point.z + radius + 0.5f));
  // Clamping leaves the loop empty for a ball wholly beside the level, so the result is then
  // false.
  for (int x = std::max(x0, 0); x <= std::min(x1, size - 1); ++x) {
    for (int z = std::max(z0, 0); z <= std::min(z1, size - 1); ++z) {
      // Errs towards true: the ball counts as its bounding box, and the whole tile as being as
      // high as its centre.
      if (point.y - radius < HeightAt(x, z) + kTopRise) return true;
    }
  }
  return false;
}

GameObject* BuildTerrainLikeScene(int size) {
  // The index below divides as integers, so colours change in patches of 3 by 5 tiles: tile (7,
  // 12) gives (2 + 2) % 3 = 1, the second texture.
  const std::shared_ptr<Texture> tops[] = {Checker({0.3f, 0.7f, 0.3f}, {0.35f, 0.75f, 0.35f}),
                                           Checker({0.8f, 0.3f, 0.3f}, {0.85f, 0.35f, 0.3f}),
                                           Checker({0.8f, 0.8f, 0.5f}, {0.75f, 0.75f, 0.45f})};
  const auto wall = Checker({0.6f, 0.55f, 0.5f}, {0.55f, 0.5f, 0.45f});
  const auto internalTop = Checker({0.4f, 0.4f, 0.4f}, {0.45f, 0.45f, 0.45f}, 0.6f);
  const auto internalWall = Checker({0.5f, 0.5f, 0.5f}, {0.45f, 0.45f, 0.45f}, 0.6f);
  const std::string_view diffuse = Shader::kDiffuse, internal = Shader::kTransparentVertexLit;

  GameObject* root = GameObject::Create("level1");
  for (int x = 0; x < size; ++x) {
    for (int z = 0; z < size; ++z) {
      // RenderBench finds tiles by this "x,z" name, so the format must match there.
      GameObject* tile = GameObject::Create(std::to_string(x) + "," + std::to_string(z), root);
      const float fx = static_cast<float>(x), fz = static_cast<float>(z), h = HeightAt(x, z);
      const float x0 = fx - 0.5f, x1 = fx + 0.5f, z0 = fz - 0.5f, z1 = fz + 0.5f;
      // Top: a centre and four corners, four triangles facing up.
      AddSide(tile, "UP",
              MakeMesh({{fx, h + kTopRise, fz}, {x0, h, z0}, {x0, h, z1}, {x1, h, z1}, {x1, h, z0}},
                       {{0.5f, 0.5f}, {0, 0}, {0, 1}, {1, 1}, {1, 0}}, {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1}),
              tops[(x / 3 + z / 5) % 3], diffuse);
      // Underside, facing down.
      AddSide(tile, "INTERNALUP",
              MakeMesh({{x0, h - 0.2f, z0}, {x1, h - 0.2f, z0}, {x1, h - 0.2f, z1}, {x0, h - 0.2f, z1}},
                       {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 1, 2, 0, 2, 3}),
              internalTop, internal);
      // Outer walls down to the neighbour (or the ground at the map's edge), facing out.
      auto lower = [&](int nx, int nz) {
        // A neighbour at least as high yields h, a wall of zero height, so every tile keeps ten
        // sides. With h 4 and a neighbour at 3, the wall spans 3 to 4.
        return (nx < 0 || nz < 0 || nx >= size || nz >= size) ? 0.0f : std::min(HeightAt(nx, nz), h);
      };
      AddSide(tile, "NORTH", Wall({x1, z0}, {x0, z0}, lower(x, z - 1), h), wall, diffuse);
      AddSide(tile, "SOUTH", Wall({x0, z1}, {x1, z1}, lower(x, z + 1), h), wall, diffuse);
      AddSide(tile, "EAST", Wall({x1, z1}, {x1, z0}, lower(x + 1, z), h), wall, diffuse);
      AddSide(tile, "WEST", Wall({x0, z0}, {x0, z1}, lower(x - 1, z), h), wall, diffuse);
      // Inner walls, facing in, transparent.
      AddSide(tile, "INTERNALNORTH", Wall({x0, z0}, {x1, z0}, h - 0.2f, h), internalWall, internal);
      // Same edge as the outer wall with its ends swapped, which turns the front inward.
      AddSide(tile, "INTERNALSOUTH", Wall({x1, z1}, {x0, z1}, h - 0.2f, h), internalWall, internal);
      AddSide(tile, "INTERNALEAST", Wall({x1, z0}, {x1, z1}, h - 0.2f, h), internalWall, internal);
      AddSide(tile, "INTERNALWEST", Wall({x0, z1}, {x0, z0}, h - 0.2f, h), internalWall, internal);
    }
  }
  return root;
}

}  // namespace render_bench
