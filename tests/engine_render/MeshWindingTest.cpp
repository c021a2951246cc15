#include <gtest/gtest.h>

#include "engine/render/Mesh.h"

using namespace engine;

namespace {

struct WindingCase {
  const char* what;
  Vector3 a, b, c;
  Vector3 front;  // where (b-a)x(c-a) points
};

class Winding : public ::testing::TestWithParam<WindingCase> {};

TEST_P(Winding, NormalsPointWhereTheWindingFaces) {
  const WindingCase& w = GetParam();
  Mesh mesh;
  mesh.SetVertices({w.a, w.b, w.c});
  mesh.SetTriangles({0, 1, 2});
  mesh.RecalculateNormals();
  for (const Vector3& n : mesh.normals()) EXPECT_LT(glm::length(n - w.front), 1e-5f) << w.what;

  // The same triangle listed the other way round faces the other way.
  mesh.SetTriangles({0, 2, 1});
  mesh.RecalculateNormals();
  for (const Vector3& n : mesh.normals()) EXPECT_LT(glm::length(n + w.front), 1e-5f) << w.what;
}

INSTANTIATE_TEST_SUITE_P(
    Sides, Winding,
    ::testing::Values(WindingCase{"top", {-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {0, 1, 0}},
                      WindingCase{"wall facing -z", {-1, 0, 1}, {-1, 1, 1}, {1, 1, 1}, {0, 0, -1}},
                      WindingCase{"wall facing +x", {1, 0, -1}, {1, 1, -1}, {1, 1, 1}, {1, 0, 0}},
                      WindingCase{"slanted", {0, 0, 0}, {0, 1, 1}, {1, 0, 0}, {0, 0.70710678f, -0.70710678f}}));

TEST(Winding, ASharedVertexAveragesItsFacesByArea) {
  // Two triangles folded along the z axis: the big one dominates the shared edge's normals.
  Mesh mesh;
  mesh.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 4, 0}});
  mesh.SetTriangles({0, 1, 2, 0, 3, 1});  // up-facing (area 0.5), then +x facing (area 2)
  mesh.RecalculateNormals();
  EXPECT_LT(glm::length(mesh.normals()[2] - Vector3(0, 1, 0)), 1e-5f);
  EXPECT_LT(glm::length(mesh.normals()[3] - Vector3(1, 0, 0)), 1e-5f);
  const Vector3 shared = mesh.normals()[0];
  EXPECT_NEAR(glm::length(shared), 1.0f, 1e-5f);
  EXPECT_GT(shared.x, shared.y) << "the larger face weighs more";
}

}  // namespace
