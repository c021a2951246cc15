#include "engine/scene/Math.h"

#include <algorithm>
#include <cmath>

namespace engine::math {
namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360.0f;
  if (d >= 360.0f) d = 0;  // fmod of a value just under a multiple can round up
  return d;
}
}  // namespace

Quaternion AngleAxis(float degrees, const Vector3& axis) {
  return glm::angleAxis(degrees * kDegToRad, glm::normalize(axis));
}

Quaternion Euler(float x, float y, float z) {
  const Quaternion qx = glm::angleAxis(x * kDegToRad, Vector3(1, 0, 0));
  const Quaternion qy = glm::angleAxis(y * kDegToRad, Vector3(0, 1, 0));
  const Quaternion qz = glm::angleAxis(z * kDegToRad, Vector3(0, 0, 1));
  return qy * qx * qz;
}

Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

Vector3 ToEuler(const Quaternion& qIn) {
  // R = Ry * Rx * Rz; the third column is R*(0,0,1) = (cx sy, -sx, cx cy),
  // the second row gives (cx sz, cx cz) in m[0][1], m[1][1].
  const Quaternion q = glm::normalize(qIn);
  const glm::mat3 m = glm::mat3_cast(q);  // column-major: m[col][row]
  const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down: only y - z (or y + z) is defined; put it all in y.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {Wrap360(x * kRadToDeg), Wrap360(y * kRadToDeg), Wrap360(z * kRadToDeg)};
}

Quaternion LookRotation(const Vector3& forwardIn, const Vector3& upIn) {
  if (glm::dot(forwardIn, forwardIn) < 1e-12f) return Quaternion(1, 0, 0, 0);
  const Vector3 forward = glm::normalize(forwardIn);
  Vector3 right = glm::cross(upIn, forward);
  if (glm::dot(right, right) < 1e-12f) {
    // Forward parallel to up: any right will do; keep it stable.
    right = glm::cross(Vector3(0, 0, 1), forward);
    if (glm::dot(right, right) < 1e-12f) right = Vector3(1, 0, 0);
  }
  right = glm::normalize(right);
  const Vector3 up = glm::cross(forward, right);
  glm::mat3 m(right, up, forward);  // columns: x, y, z axes
  return glm::normalize(glm::quat_cast(m));
}

float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

Quaternion Lerp(const Quaternion& a, const Quaternion& bIn, float t) {
  t = Clamp01(t);
  Quaternion b = bIn;
  if (glm::dot(a, b) < 0) b = -b;
  const Quaternion r(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
  return glm::normalize(r);
}

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Clamp01(t); }
Vector4 Lerp(const Vector4& a, const Vector4& b, float t) { return a + (b - a) * Clamp01(t); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

float SmoothDamp(float current, float goal, float& velocity, float smoothTime, float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - goal;
  const float k = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * k) * e;
  float out = goal + (change + k) * e;
  if ((goal - current > 0.0f) == (out > goal)) {
    out = goal;
    velocity = 0;
  }
  return out;
}

Vector3 SmoothDamp(const Vector3& current, const Vector3& goal, Vector3& velocity, float smoothTime, float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const Vector3 change = current - goal;
  const Vector3 k = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * k) * e;
  Vector3 out = goal + (change + k) * e;
  // Overshoot: the result passed the goal as seen from where we started.
  if (glm::dot(goal - current, out - goal) > 0) {
    out = goal;
    velocity = Vector3(0);
  }
  return out;
}

float RoundToEven(float v) { return std::nearbyint(v); }
double RoundToEven(double v) { return std::nearbyint(v); }

}  // namespace engine::math
