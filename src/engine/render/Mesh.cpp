/*
 * Keeps a mesh's lists and stamps a new version on each change. The changing methods end in Touch,
 * which draws the next number from one counter shared by all meshes and records it as the latest
 * edit. Vertices go in before triangles, since the indices are checked against the vertex list
 * present at that moment.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {
// Versions are unique over all meshes, so a new mesh at an old one's address is never taken for it.
std::uint64_t next_mesh_version = 2;
std::uint64_t latest_edit = 1;
}  // namespace

void Mesh::Touch() {
  version_ = next_mesh_version++;
  latest_edit = version_;
}

std::uint64_t Mesh::latestVersion() { return latest_edit; }

void Mesh::Refill(std::vector<Vector3> vertices, std::vector<Vector2> uv, std::vector<Vector3> normals,
                  std::vector<std::int32_t> triangles) {
  const std::uint64_t edited = latest_edit;
  SetVertices(std::move(vertices));
  SetUV(std::move(uv));
  SetNormals(std::move(normals));
  SetTriangles(std::move(triangles));
  RecalculateBounds();
  // The five calls above each raised latest_edit. With 7 saved and 9 the next number, the mesh
  // ends at version 13 while latest_edit goes back to 7.
  latest_edit = edited;
}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
  vertices_ = std::move(vertices);
  Touch();
}

void Mesh::SetUV(std::vector<Vector2> uv) {
  uv_ = std::move(uv);
  Touch();
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
  normals_ = std::move(normals);
  Touch();
}

void Mesh::SetTriangles(std::vector<std::int32_t> triangles) {
  const auto count = static_cast<std::int32_t>(vertices_.size());
  const bool valid = triangles.size() % 3 == 0 && std::all_of(triangles.begin(), triangles.end(),
                                                              [count](std::int32_t i) { return i >= 0 && i < count; });
  if (!valid) {
    Log::Error("mesh triangles rejected: " + std::to_string(triangles.size()) + " indices for " +
               std::to_string(count) + " vertices");
    triangles_.clear();
  } else {
    triangles_ = std::move(triangles);
  }
  Touch();
}

void Mesh::Clear() {
  vertices_.clear();
  uv_.clear();
  normals_.clear();
  triangles_.clear();
  bounds_ = Bounds{};
  Touch();
}

void Mesh::RecalculateNormals() {
  normals_.assign(vertices_.size(), Vector3(0));
  for (std::size_t t = 0; t + 2 < triangles_.size(); t += 3) {
    const auto a = static_cast<std::size_t>(triangles_[t]);
    const auto b = static_cast<std::size_t>(triangles_[t + 1]);
    const auto c = static_cast<std::size_t>(triangles_[t + 2]);
    // The cross product has a length of twice the triangle's area, so summing it unnormalised
    // gives large faces more weight. The indices are used as they stand: the triangles must fit
    // the present vertices.
    const Vector3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    normals_[a] += face;
    normals_[b] += face;
    normals_[c] += face;
  }
  for (Vector3& n : normals_) {
    const float len = glm::length(n);
    // A vertex of no face, or of faces that cancel out, has no direction to keep and points up;
    // dividing by a zero length would give not-a-number.
    n = len > 0 ? n / len : Vector3(0, 1, 0);
  }
  Touch();
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = Bounds{};
  } else {
    Vector3 lo = vertices_.front(), hi = vertices_.front();
    for (const Vector3& v : vertices_) {
      lo = glm::min(lo, v);
      hi = glm::max(hi, v);
    }
    bounds_.center = (lo + hi) * 0.5f;
    bounds_.extents = (hi - lo) * 0.5f;
  }
  Touch();
}

}  // namespace engine
