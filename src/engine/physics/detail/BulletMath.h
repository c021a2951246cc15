#pragma once

// Physics-internal: conversions between the engine's glm types and Bullet's.

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btVector3.h>

#include "engine/scene/Math.h"

namespace engine::physics_detail {

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

}  // namespace engine::physics_detail
