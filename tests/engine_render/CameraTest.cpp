/*
 * Checks the camera's conversions between world, screen and viewport, its projection matrices and
 * the choice of the main camera. The null backend supplies the screen size, so MakeCamera sets
 * that first and no window is needed. The parameterised test converts points there and back under
 * varied poses, while the others compare with values worked out by hand or with the same camera
 * before and after a change.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"

using namespace engine;

namespace {

// The size goes to the backend of the given world, but GameObject::Create uses the current one, so
// the world passed in must be current. The tests work through the returned pointer, so calling
// this twice in one world does no harm.
Camera* MakeCamera(World& world, int width, int height) {
  static_cast<NullBackend&>(world.GetSubsystem<RenderSystem>().backend()).SetSize(width, height);
  GameObject* object = GameObject::Create("Camera");
  object->SetTag("MainCamera");
  return object->AddComponent<Camera>();
}

// One screen size and camera pose. The orthographic size is not part of it: the test uses 7 for
// all cases.
struct ProjectionCase {
  int width, height;
  bool orthographic;
  Vector3 position;
  Vector3 euler;  // degrees
  float fieldOfView;
};

void PrintTo(const ProjectionCase& c, std::ostream* os) {
  *os << c.width << "x" << c.height << (c.orthographic ? " orthographic" : " perspective");
}

class ScreenRoundTrip : public ::testing::TestWithParam<ProjectionCase> {};

TEST_P(ScreenRoundTrip, WorldToScreenAndScreenRayAreInverses) {
  const ProjectionCase& c = GetParam();
  World world;
  Camera* camera = MakeCamera(world, c.width, c.height);
  camera->orthographic = c.orthographic;
  camera->orthographicSize = 7;
  camera->fieldOfView = c.fieldOfView;
  camera->nearClipPlane = 0.5f;
  camera->transform().SetPosition(c.position);
  camera->transform().SetEulerAngles(c.euler);
  const Vector3 forward = camera->transform().forward();

  // Points in front of the camera, off-centre in every direction.
  for (const Vector3& local : {Vector3(0, 0, 5), Vector3(1.5f, -1, 4), Vector3(-3, 2, 12), Vector3(0.2f, 0.1f, 40)}) {
    const Vector3 world_point = camera->transform().TransformPoint(local);
    const Vector3 screen = camera->WorldToScreenPoint(world_point);
    EXPECT_NEAR(screen.z, local.z, 1e-3f) << "z is the distance along the view";

    const Ray ray = camera->ScreenPointToRay(screen);
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(ray.origin - c.position, forward), camera->nearClipPlane, 1e-3f) << "starts on the near plane";
    // The point lies on the ray, in front of its start.
    const float t = glm::dot(world_point - ray.origin, ray.direction);
    EXPECT_GT(t, 0);
    // The tolerance grows with depth because rounding in the direction is multiplied by distance:
    // about 0.01 at depth 4 and 0.08 at depth 40.
    EXPECT_LT(glm::length(ray.GetPoint(t) - world_point), 2e-3f * (1 + local.z));

    const Vector3 back = camera->ScreenToWorldPoint(screen);
    EXPECT_LT(glm::length(back - world_point), 2e-3f * (1 + local.z));
  }

  // And from pixels: a ray through a pixel projects back onto that pixel.
  for (const Vector2& pixel : {Vector2(0, 0), Vector2(c.width, c.height), Vector2(c.width * 0.3f, c.height * 0.8f)}) {
    const Ray ray = camera->ScreenPointToRay(pixel);
    // The 9 is arbitrary, since all points along one ray share a pixel. The opposite corners of
    // the screen are included because a mistake in scale or offset shows most there.
    const Vector3 screen = camera->WorldToScreenPoint(ray.GetPoint(9));
    EXPECT_NEAR(screen.x, pixel.x, 0.05f);
    EXPECT_NEAR(screen.y, pixel.y, 0.05f);
  }
}

// The cases mix wide and tall screens, turned and rolled cameras, and one that looks straight
// down. The index in the generated name keeps names distinct even if two cases share a size and a
// projection.
INSTANTIATE_TEST_SUITE_P(Cameras, ScreenRoundTrip,
                         ::testing::Values(ProjectionCase{1280, 720, false, {0, 0, 0}, {0, 0, 0}, 60},
                                           ProjectionCase{640, 480, false, {3, 5, -2}, {30, 45, 0}, 60},
                                           ProjectionCase{1080, 2340, false, {-10, 8, 4}, {60, 200, 10}, 40},
                                           ProjectionCase{320, 200, false, {1, 2, 3}, {-20, 300, 0}, 90},
                                           ProjectionCase{1280, 720, true, {0, 10, 0}, {90, 0, 0}, 60},
                                           ProjectionCase{300, 900, true, {2, 3, 4}, {35, 120, 5}, 60}),
                         [](const ::testing::TestParamInfo<ProjectionCase>& p) {
                           const ProjectionCase& c = p.param;
                           return std::to_string(c.width) + "x" + std::to_string(c.height) +
                                  (c.orthographic ? "Ortho" : "Persp") + std::to_string(p.index);
                         });

// Values worked out by hand: the view looks along +z, +x right, +y up, origin bottom left.
TEST(CameraProjection, KnownPixels) {
  World world;
  Camera* camera = MakeCamera(world, 200, 100);
  camera->fieldOfView = 90;  // half height at distance 10 is 10; half width 20
  EXPECT_LT(glm::length(camera->WorldToScreenPoint({0, 0, 10}) - Vector3(100, 50, 10)), 1e-3f);
  // With a half width of 20 at this depth, x = 10 is halfway from the centre to the right edge:
  // 100 + 0.5 * 100 = 150. In the same way y = 5 of 10 gives 50 + 0.5 * 50 = 75.
  EXPECT_LT(glm::length(camera->WorldToScreenPoint({10, 0, 10}) - Vector3(150, 50, 10)), 1e-3f);
  EXPECT_LT(glm::length(camera->WorldToScreenPoint({0, 5, 10}) - Vector3(100, 75, 10)), 1e-3f);
  EXPECT_LT(glm::length(camera->WorldToScreenPoint({-20, -10, 10}) - Vector3(0, 0, 10)), 1e-3f);

  camera->orthographic = true;
  camera->orthographicSize = 5;  // half height 5, half width 10
  // Here 5 of 10 across and 2.5 of 5 up are again halfway, giving 150 and 75. Depth plays no part
  // in x and y now, but it is still returned as z.
  EXPECT_LT(glm::length(camera->WorldToScreenPoint({5, 2.5f, 3}) - Vector3(150, 75, 3)), 1e-3f);
  const Ray ray = camera->ScreenPointToRay(Vector2(150, 75));
  EXPECT_LT(glm::length(ray.direction - Vector3(0, 0, 1)), 1e-5f) << "orthographic rays are parallel";
  EXPECT_LT(glm::length(ray.origin - Vector3(5, 2.5f, camera->nearClipPlane)), 1e-4f);

  // Viewport coordinates run from 0 to 1, so 0.75 of 200 by 100 pixels is the pixel (150, 75) used
  // above, and the two rays must start at the same place.
  const Ray viewportRay = camera->ViewportPointToRay({0.75f, 0.75f, 0});
  EXPECT_LT(glm::length(viewportRay.origin - ray.origin), 1e-4f);
}

TEST(CameraProjection, OrthographicSizeDoesNotChangeAPerspectiveView) {
  World world;
  Camera* camera = MakeCamera(world, 640, 480);
  camera->transform().SetPosition({1, 2, 3});
  const Vector3 before = camera->WorldToScreenPoint({2, 1, 9});
  camera->orthographicSize = 42;
  // Compared exactly, without a tolerance: a value that a perspective view does not use must not
  // alter even the last bit of the result.
  EXPECT_EQ(camera->WorldToScreenPoint({2, 1, 9}), before);
}

TEST(CameraProjection, PixelSizeFollowsTheRenderTarget) {
  World world;
  Camera* camera = MakeCamera(world, 800, 600);
  EXPECT_EQ(camera->pixelWidth(), 800);
  const Vector3 centre = camera->WorldToScreenPoint({0, 0, 10});
  EXPECT_NEAR(centre.x, 400, 1e-3f);
  // The target is resized behind the camera's back. The camera has to ask for the size again on
  // each use, because a projection kept from before would still put the centre at 400 and not 512.
  static_cast<NullBackend&>(world.GetSubsystem<RenderSystem>().backend()).SetSize(1024, 300);
  EXPECT_EQ(camera->pixelHeight(), 300);
  EXPECT_NEAR(camera->WorldToScreenPoint({0, 0, 10}).x, 512, 1e-3f);
}

// The renderer clips at the fog's end with a nearer far plane: what lies before it keeps its
// place on screen, what lies past it falls outside clip space; a far limit past the camera's
// own far plane changes nothing.
TEST(CameraProjection, NearerFarPlaneClipsOnlyPastIt) {
  World world;
  for (bool orthographic : {false, true}) {
    Camera* camera = MakeCamera(world, 640, 360);
    camera->orthographic = orthographic;
    camera->farClipPlane = 1000;
    const Matrix4 full = camera->projectionMatrix();
    const Matrix4 clipped = camera->ProjectionMatrixTo(48);
    // The limit of 5000 lies past the far plane at 1000, so the very same matrix is expected, with
    // no rounding difference.
    EXPECT_EQ(camera->ProjectionMatrixTo(5000), full);
    // The camera stands unturned at the origin, so these points can be given in view space
    // directly. A point is within the far plane when its clip z is below its w. Depth 40 lies
    // before the limit of 48, and depth 60 lies past it.
    const Vector4 before = clipped * Vector4(1, 0.5f, 40, 1), beforeFull = full * Vector4(1, 0.5f, 40, 1);
    EXPECT_LT(before.z, before.w);
    // Screen position is x and y divided by w, so it is the quotients that must agree; clip z is
    // expected to differ between the two matrices.
    EXPECT_NEAR(before.x / before.w, beforeFull.x / beforeFull.w, 1e-5f);
    EXPECT_NEAR(before.y / before.w, beforeFull.y / beforeFull.w, 1e-5f);
    const Vector4 past = clipped * Vector4(1, 0.5f, 60, 1);
    EXPECT_GT(past.z, past.w) << (orthographic ? "orthographic" : "perspective");
    const Vector4 pastFull = full * Vector4(1, 0.5f, 60, 1);
    EXPECT_LT(pastFull.z, pastFull.w);
  }
}

// Adds the conditions one at a time: a camera without the tag, the tag without a camera, both
// together, and then both on an inactive object. Only the third gives a main camera; the others
// give null, so callers must be ready for that.
TEST(CameraMain, IsTheCameraOnTheActiveObjectTaggedMainCamera) {
  World world;
  EXPECT_EQ(Camera::main(), nullptr);
  GameObject* untagged = GameObject::Create("Other");
  untagged->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), nullptr);

  GameObject* tagged = GameObject::Create("Main");
  tagged->SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), nullptr) << "a tagged object without a camera is not a camera";
  auto* camera = tagged->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), camera);
  tagged->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
