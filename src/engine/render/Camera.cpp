/*
 * Builds the view and projection matrices from the camera's settings and its object's pose, and
 * converts points between world, viewport and screen. Outward, WorldToScreenPoint scales what
 * WorldToViewportPoint projects; inward, ScreenToWorldPoint and the rays go through
 * ViewportToCamera, which undoes the projection by formula from the same fields. Both ways carry z
 * as the distance along the view, so a point can go to the screen and back.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

Camera* Camera::main() {
  World* world = World::CurrentOrNull();
  if (!world) return nullptr;
  // Inactive objects and tagged ones without a camera are passed over; the first one left in the
  // world's order wins.
  for (GameObject* object : world->FindAllWithTag("MainCamera")) {
    if (!object->activeInHierarchy()) continue;
    if (auto* camera = object->GetComponent<Camera>()) return camera;
  }
  return nullptr;
}

int Camera::pixelWidth() const {
  if (auto* rs = gameObject().world().FindSubsystem<RenderSystem>()) return rs->targetWidth();
  return RenderSystem::kDefaultWidth;
}

int Camera::pixelHeight() const {
  if (auto* rs = gameObject().world().FindSubsystem<RenderSystem>()) return rs->targetHeight();
  return RenderSystem::kDefaultHeight;
}

float Camera::aspect() const {
  const int h = pixelHeight();
  return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

float Camera::NearPlaneReach() const {
  // With 60 degrees, a near plane at 0.3 and a 16:9 target: half height 0.173, half width 0.308,
  // reach about 0.46.
  const float halfHeight = orthographic ? orthographicSize : nearClipPlane * std::tan(glm::radians(fieldOfView) * 0.5f);
  const float halfWidth = halfHeight * aspect();
  return std::sqrt(nearClipPlane * nearClipPlane + halfHeight * halfHeight + halfWidth * halfWidth);
}

Matrix4 Camera::worldToCameraMatrix() const {
  // Scale is ignored: a camera's view does not stretch with its object.
  const Transform& t = transform();
  const Matrix4 pose = glm::translate(Matrix4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  return glm::inverse(pose);
}

Matrix4 Camera::projectionMatrix() const { return ProjectionMatrixTo(farClipPlane); }

Matrix4 Camera::ProjectionMatrixTo(float farLimit) const {
  const float nearPlane = std::max(nearClipPlane, 1e-4f);
  // Keeps far beyond near whatever the limit, so their difference is not 0: near 0.3 with a limit
  // of 0.1 gives far 0.3003.
  const float farPlane = std::max(std::min(farClipPlane, farLimit), nearPlane * 1.001f);
  Matrix4 p;
  if (orthographic) {
    const float h = orthographicSize, w = orthographicSize * aspect();
    p = glm::ortho(-w, w, -h, h, nearPlane, farPlane);
  } else {
    p = glm::perspective(glm::radians(fieldOfView), aspect(), nearPlane, farPlane);
  }
  // Camera space looks along +z; GL's eye space along -z.
  return p * glm::scale(Matrix4(1.0f), Vector3(1, 1, -1));
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  const Vector4 cam = worldToCameraMatrix() * Vector4(world, 1);
  const Vector4 clip = projectionMatrix() * cam;
  // A point level with the camera has w = 0 in perspective; the floor keeps the division finite.
  // Behind the camera x and y come out mirrored, and the negative z tells.
  const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  return Vector3((clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, cam.z);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  const Vector3 v = WorldToViewportPoint(world);
  return Vector3(v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z);
}

Vector3 Camera::ViewportToCamera(const Vector2& viewport, float depth) const {
  const float nx = viewport.x * 2 - 1, ny = viewport.y * 2 - 1;
  if (orthographic) return Vector3(nx * orthographicSize * aspect(), ny * orthographicSize, depth);
  // At 90 degrees, aspect 1 and depth 10, viewport x 0.75 gives nx 0.5 and x = 5.
  const float halfH = std::tan(glm::radians(fieldOfView) * 0.5f);
  return Vector3(nx * halfH * aspect() * depth, ny * halfH * depth, depth);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  const Vector2 vp(screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()));
  const Vector3 cam = ViewportToCamera(vp, screen.z);
  return Vector3(glm::inverse(worldToCameraMatrix()) * Vector4(cam, 1));
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
  const Matrix4 toWorld = glm::inverse(worldToCameraMatrix());
  const Vector3 nearPoint = ViewportToCamera(Vector2(viewport), nearClipPlane);
  // A perspective ray's line passes through the camera, the origin of this space, so the near
  // point is also its direction; orthographic rays run parallel.
  const Vector3 camDir = orthographic ? Vector3(0, 0, 1) : glm::normalize(nearPoint);
  Ray ray;
  ray.origin = Vector3(toWorld * Vector4(nearPoint, 1));
  ray.direction = glm::normalize(Vector3(toWorld * Vector4(camDir, 0)));
  return ray;
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
  return ViewportPointToRay(
      Vector3(screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()), 0));
}

}  // namespace engine
