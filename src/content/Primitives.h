#pragma once

#include <memory>

namespace engine {
class Mesh;
}

namespace orbwander::content {

// Small meshes for the level pieces, built once and shared.
std::shared_ptr<engine::Mesh> TetrahedronMesh();  // fits in a unit ball
std::shared_ptr<engine::Mesh> BallMesh();         // radius 0.5
std::shared_ptr<engine::Mesh> BoxMesh();          // the unit cube around the origin
std::shared_ptr<engine::Mesh> RingMesh();         // a flat ring in y = 0, outer radius kRingOuterRadius
inline constexpr float kRingOuterRadius = 0.5f;

}  // namespace orbwander::content
