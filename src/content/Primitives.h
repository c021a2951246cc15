#pragma once

#include <memory>

namespace engine {
class Mesh;
}

namespace orbwander::content {

// Small meshes for the level pieces, built once and shared.
std::shared_ptr<engine::Mesh> TetrahedronMesh();  // fits in a unit ball
std::shared_ptr<engine::Mesh> BallMesh();         // radius 0.5

}  // namespace orbwander::content
