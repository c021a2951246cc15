#pragma once

#include "engine/render/Ray.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Component.h"
#include "engine/scene/Math.h"

namespace engine {

// A view of the scene. It looks along its object's local +z, with local +x to the right of
// the screen and +y up. Screen points are in pixels with the origin at the bottom left; their
// z is the distance in front of the camera along the view, in world units.
class Camera final : public Component {
 public:
  // The camera on the active object tagged "MainCamera", or none.
  static Camera* main();

  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view's height in world units (orthographic only)
  SkySettings sky;                // the backdrop; `horizon` is also the fog colour

  // The render target's size in pixels (the window's drawable, or the headless target).
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;
  // How far from the camera the near plane's corners lie: a ball this big round the camera
  // holds all of the near plane (what a camera standing in geometry cuts it open with).
  float NearPlaneReach() const;

  // World to camera space (+z forward, left-handed as the scene is).
  Matrix4 worldToCameraMatrix() const;
  // Camera space to GL clip space (the z flip included).
  Matrix4 projectionMatrix() const;
  // The same with the far plane pulled in to `farPlane` when that is nearer (the renderer
  // clips at the end of the fog with it; nothing past it would show).
  Matrix4 ProjectionMatrixTo(float farPlane) const;

  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 WorldToViewportPoint(const Vector3& world) const;  // x, y in [0, 1] on screen
  // The world point at screen (x, y) and distance z along the view.
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  // From the near plane through the pixel; unit direction.
  Ray ScreenPointToRay(const Vector3& screen) const;
  Ray ScreenPointToRay(const Vector2& screen) const { return ScreenPointToRay(Vector3(screen, 0)); }
  Ray ViewportPointToRay(const Vector3& viewport) const;

 private:
  Vector3 ViewportToCamera(const Vector2& viewport, float depth) const;
};

}  // namespace engine
