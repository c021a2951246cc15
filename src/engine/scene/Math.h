#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

// Angles in degrees throughout; y is up, the view looks along +z.
namespace math {

// Euler angles in degrees applied z first, then x, then y: q = qy * qx * qz.
Quaternion Euler(const Vector3& degrees);
Quaternion Euler(float x, float y, float z);
// The inverse of Euler, each angle in [0, 360).
Vector3 ToEuler(const Quaternion& q);
Quaternion AngleAxis(float degrees, const Vector3& axis);
// A rotation whose forward (+z) is `forward` and whose up is as close to `up` as it can be.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));
// Normalised lerp on the shorter path, t clamped to [0, 1].
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
Vector4 Lerp(const Vector4& a, const Vector4& b, float t);
float Lerp(float a, float b, float t);
float Clamp01(float t);
// Critically damped spring towards goal over about smoothTime seconds; velocity is kept by
// the caller between calls. No speed limit; never overshoots.
Vector3 SmoothDamp(const Vector3& current, const Vector3& goal, Vector3& velocity, float smoothTime, float deltaTime);
float SmoothDamp(float current, float goal, float& velocity, float smoothTime, float deltaTime);
// Rounds halves to the even neighbour, as the terrain's sums expect.
float RoundToEven(float v);
double RoundToEven(double v);

}  // namespace math
}  // namespace engine
