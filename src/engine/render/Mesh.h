#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Math.h"

namespace engine {

struct Bounds {
  Vector3 center{0, 0, 0};
  Vector3 extents{0, 0, 0};
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
};

// Triangle geometry on the CPU: what a mesh filter draws and a mesh collider collides with.
// Front faces are those whose (b-a)x(c-a) points towards the viewer. Every change bumps
// version(), so the renderer and physics rebuild only what changed.
class Mesh {
 public:
  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<Vector2>& uv() const { return uv_; }
  const std::vector<Vector3>& normals() const { return normals_; }
  const std::vector<std::int32_t>& triangles() const { return triangles_; }
  const Bounds& bounds() const { return bounds_; }

  void SetVertices(std::vector<Vector3> vertices);
  void SetUV(std::vector<Vector2> uv);
  void SetNormals(std::vector<Vector3> normals);
  // Three indices per triangle; indices outside the vertex list are rejected (logged, kept empty).
  void SetTriangles(std::vector<std::int32_t> triangles);
  void Clear();

  // Per-vertex normals: the area-weighted sum of the faces that use the vertex.
  void RecalculateNormals();
  void RecalculateBounds();

  std::uint64_t version() const { return version_; }
  // The newest version an edit gave a mesh: unchanged means no mesh was edited.
  static std::uint64_t latestVersion();

  // Replaces everything (triangles checked as SetTriangles does, bounds recomputed) without
  // counting as an edit: latestVersion stays. Only for a mesh no renderer draws at the moment,
  // handed to one afterwards with MeshFilter::SetMesh (which has that renderer alone looked at
  // again): geometry rebuilt every frame into two meshes in turn.
  void Refill(std::vector<Vector3> vertices, std::vector<Vector2> uv, std::vector<Vector3> normals,
              std::vector<std::int32_t> triangles);

 private:
  void Touch();

  std::vector<Vector3> vertices_;
  std::vector<Vector2> uv_;
  std::vector<Vector3> normals_;
  std::vector<std::int32_t> triangles_;
  Bounds bounds_;
  std::uint64_t version_ = 1;
};

}  // namespace engine
