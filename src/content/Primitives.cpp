#include "content/Primitives.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/scene/Math.h"

namespace orbwander::content {

namespace {

constexpr float kPi = 3.14159265f;
// Fine enough that the outline stays round at 1080p and the per-vertex highlight stays a
// round spot; a ball is a few thousand triangles, next to nothing beside the terrain.
constexpr int kBallRings = 20;
constexpr int kBallSegments = 32;
constexpr float kBallRadius = 0.5f;
constexpr int kRingSegments = 24;
constexpr float kRingOuter = kRingOuterRadius;
constexpr float kRingInner = 0.38f;

std::shared_ptr<engine::Mesh> Finish(std::vector<engine::Vector3> vertices, std::vector<std::int32_t> triangles) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetVertices(std::move(vertices));
  mesh->SetTriangles(std::move(triangles));
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}

std::shared_ptr<engine::Mesh> BuildTetrahedron() {
  // Four corners of a cube, each face with its own vertices so the faces stay flat-shaded.
  const float s = 0.5f;
  const engine::Vector3 a(s, s, s), b(-s, -s, s), c(-s, s, -s), d(s, -s, -s);
  const engine::Vector3 faces[4][3] = {{a, c, b}, {a, b, d}, {a, d, c}, {b, c, d}};
  std::vector<engine::Vector3> vertices;
  std::vector<std::int32_t> triangles;
  for (const auto& face : faces) {
    for (const engine::Vector3& v : face) {
      triangles.push_back(static_cast<std::int32_t>(vertices.size()));
      vertices.push_back(v);
    }
  }
  return Finish(std::move(vertices), std::move(triangles));
}

// A UV sphere: u runs once around the equator, v from the south pole (0) to the north (1),
// so a texture shows the ball turning. The seam column is doubled to close the wrap.
std::shared_ptr<engine::Mesh> BuildBall() {
  std::vector<engine::Vector3> vertices;
  std::vector<engine::Vector3> normals;
  std::vector<engine::Vector2> uv;
  for (int ring = 0; ring <= kBallRings; ++ring) {
    const float polar = kPi * static_cast<float>(ring) / kBallRings;
    for (int segment = 0; segment <= kBallSegments; ++segment) {
      const float azimuth = 2 * kPi * static_cast<float>(segment) / kBallSegments;
      const engine::Vector3 n(std::sin(polar) * std::cos(azimuth), std::cos(polar),
                              std::sin(polar) * std::sin(azimuth));
      vertices.push_back(n * kBallRadius);
      normals.push_back(n);
      uv.emplace_back(static_cast<float>(segment) / kBallSegments, 1.0f - static_cast<float>(ring) / kBallRings);
    }
  }
  std::vector<std::int32_t> triangles;
  const int row = kBallSegments + 1;
  for (int ring = 0; ring < kBallRings; ++ring) {
    for (int segment = 0; segment < kBallSegments; ++segment) {
      const std::int32_t i = ring * row + segment;
      triangles.insert(triangles.end(), {i, i + 1, i + row, i + 1, i + row + 1, i + row});
    }
  }
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetVertices(std::move(vertices));
  mesh->SetUV(std::move(uv));
  // The exact sphere normals: summed face normals would differ on the two sides of the seam.
  mesh->SetNormals(std::move(normals));
  mesh->SetTriangles(std::move(triangles));
  mesh->RecalculateBounds();
  return mesh;
}

std::shared_ptr<engine::Mesh> BuildBox() {
  const float s = 0.5f;
  // Each face's outward normal and one axis across it; the other axis is normal x first.
  const engine::Vector3 faces[6][2] = {{{1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}},
                                       {{0, -1, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}},  {{0, 0, -1}, {1, 0, 0}}};
  std::vector<engine::Vector3> vertices;
  std::vector<std::int32_t> triangles;
  for (const auto& [n, u] : faces) {
    const engine::Vector3 v = glm::cross(n, u);
    const auto base = static_cast<std::int32_t>(vertices.size());
    vertices.push_back((n - u - v) * s);
    vertices.push_back((n + u - v) * s);
    vertices.push_back((n + u + v) * s);
    vertices.push_back((n - u + v) * s);
    // Counter-clockwise seen from outside: u x v points along the normal.
    triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  return Finish(std::move(vertices), std::move(triangles));
}

std::shared_ptr<engine::Mesh> BuildRing() {
  std::vector<engine::Vector3> vertices;
  for (int segment = 0; segment <= kRingSegments; ++segment) {
    const float azimuth = 2 * kPi * static_cast<float>(segment) / kRingSegments;
    const float cx = std::cos(azimuth);
    const float sz = std::sin(azimuth);
    vertices.emplace_back(kRingOuter * cx, 0.0f, kRingOuter * sz);
    vertices.emplace_back(kRingInner * cx, 0.0f, kRingInner * sz);
  }
  std::vector<std::int32_t> triangles;
  for (int segment = 0; segment < kRingSegments; ++segment) {
    const std::int32_t i = 2 * segment;
    triangles.insert(triangles.end(), {i, i + 1, i + 2, i + 1, i + 3, i + 2});
  }
  return Finish(std::move(vertices), std::move(triangles));
}

}  // namespace

std::shared_ptr<engine::Mesh> TetrahedronMesh() {
  static const std::shared_ptr<engine::Mesh> mesh = BuildTetrahedron();
  return mesh;
}

std::shared_ptr<engine::Mesh> BallMesh() {
  static const std::shared_ptr<engine::Mesh> mesh = BuildBall();
  return mesh;
}

std::shared_ptr<engine::Mesh> BoxMesh() {
  static const std::shared_ptr<engine::Mesh> mesh = BuildBox();
  return mesh;
}

std::shared_ptr<engine::Mesh> RingMesh() {
  static const std::shared_ptr<engine::Mesh> mesh = BuildRing();
  return mesh;
}

}  // namespace orbwander::content
