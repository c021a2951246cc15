#pragma once

// Physics-internal: keeps a ball from hopping where separate triangles meet.

class btManifoldPoint;
struct btCollisionObjectWrapper;

namespace engine::physics_detail {

// Contacts whose normal lies within this angle of the touched triangle's face normal are
// treated as contacts with the face's plane; steeper ones (a real ledge, a step) stay as they are.
inline constexpr float kSeamSmoothingDegrees = 30.0f;

// Bullet's contact-added callback: for a sphere touching a mesh triangle, moves a near-face
// contact onto the face plane straight under the sphere's centre, with the face normal. Edges
// between neighbouring triangles then push exactly like the faces they join.
bool SmoothSeamContact(btManifoldPoint& point, const btCollisionObjectWrapper* object0, int part0, int index0,
                       const btCollisionObjectWrapper* object1, int part1, int index1);

}  // namespace engine::physics_detail
