/*
 * Builds a small scene in code: a checkered floor, a ball that circles above it, a camera and a
 * line of screen text. RegisterDemoScene hands BuildDemo to the world's scene list under the name
 * "demo". BuildDemo makes its geometry with Quad and Sphere and passes each mesh to Drawn, which
 * turns it into a coloured object. The ball also gets a Circler, which moves it from frame time
 * while a separate sequence logs laps.
 */
#include "app/DemoScene.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace orbwander::app {
namespace {

constexpr float kPi = 3.14159265f;

class Circler : public engine::Component {
 public:
  void OnFirstFrame() override { StartSequence(ReportLaps()); }
  void OnFrame() override {
    // At 0.25 turns per second this adds 90 degrees per second, whatever the frame rate.
    angle_ += engine::Time::deltaTime() * kTurnsPerSecond * 360.0f;
    const float rad = angle_ * kPi / 180.0f;
    // The height equals the 0.5 radius BuildDemo gives the ball, so it rests on the floor at y =
    // 0; change both together.
    transform().SetPosition({kRadius * std::cos(rad), 0.5f, kRadius * std::sin(rad)});
    transform().SetEulerAngles({0, -angle_, angle_ * 4.0f});  // rolls as it goes
  }

 private:
  engine::Sequence ReportLaps() {
    for (int reported = 0;;) {
      // Waits 1 / 0.25 = 4 seconds, the time of one lap. The count comes from this timer and not
      // from angle_, so both must keep using kTurnsPerSecond.
      co_await engine::WaitForSeconds{1.0 / kTurnsPerSecond};
      engine::Log::Debug("demo: lap " + std::to_string(++reported));
    }
  }
  static constexpr float kRadius = 3.0f;
  static constexpr float kTurnsPerSecond = 0.25f;
  float angle_ = 0;
};

std::shared_ptr<engine::Mesh> Quad() {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetVertices({{-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}});
  mesh->SetUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});  // faces up
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}

// Lays a grid of points from the top pole (r = 0) to the bottom one. Both counts must be at least
// 1, since each is a divisor.
std::shared_ptr<engine::Mesh> Sphere(float radius, int rings, int segments) {
  std::vector<engine::Vector3> vertices;
  std::vector<engine::Vector2> uv;
  std::vector<std::int32_t> triangles;
  for (int r = 0; r <= rings; ++r) {
    const float v = static_cast<float>(r) / static_cast<float>(rings);
    const float phi = v * kPi;
    // Runs to segments inclusive: the last column repeats the first one's position but has u = 1
    // instead of 0, so the texture does not run backwards across the seam.
    for (int s = 0; s <= segments; ++s) {
      const float u = static_cast<float>(s) / static_cast<float>(segments);
      const float theta = u * 2 * kPi;
      vertices.push_back(
          {radius * std::sin(phi) * std::cos(theta), radius * std::cos(phi), radius * std::sin(phi) * std::sin(theta)});
      uv.push_back({u, v});
    }
  }
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      // A row holds segments + 1 points, so b lies directly below a. With 24 segments, r = 1 and s
      // = 0 give a = 25 and b = 50.
      const int a = r * (segments + 1) + s, b = a + segments + 1;
      triangles.insert(triangles.end(), {a, a + 1, b, a + 1, b + 1, b});
    }
  }
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetVertices(std::move(vertices));
  mesh->SetUV(std::move(uv));
  mesh->SetTriangles(std::move(triangles));
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}

engine::GameObject* Drawn(const char* name, std::shared_ptr<engine::Mesh> mesh, engine::Vector4 color,
                          engine::GameObject* parent = nullptr) {
  engine::GameObject* o = engine::GameObject::Create(name, parent);
  o->AddComponent<engine::MeshFilter>()->SetMesh(std::move(mesh));
  auto* renderer = o->AddComponent<engine::MeshRenderer>();
  renderer->material().SetShader("Mobile/DiffuseX");
  renderer->material().SetColor("_Color", color);
  return o;
}

void BuildDemo() {
  engine::GameObject* camera = engine::GameObject::Create("MainCamera");
  camera->SetTag("MainCamera");
  camera->AddComponent<engine::Camera>();
  camera->transform().SetPosition({0, 7, -9});
  camera->transform().LookAt({0, 0, 0});

  engine::GameObject* floor = engine::GameObject::Create("Floor");
  // One mesh is shared by all 144 tiles; only their colour and position differ.
  const auto quad = Quad();
  for (int x = -6; x < 6; ++x) {
    for (int z = -6; z < 6; ++z) {
      const bool light = ((x + z) & 1) == 0;
      engine::GameObject* tile =
          Drawn("tile", quad, light ? engine::Vector4(0.86f, 0.35f, 0.30f, 1) : engine::Vector4(0.93f, 0.88f, 0.80f, 1),
                floor);
      // The half offset centres tiles at -5.5 to 5.5, so the floor spans -6 to 6 and contains the
      // ball's circle of radius 3.
      tile->transform().SetPosition({static_cast<float>(x) + 0.5f, 0, static_cast<float>(z) + 0.5f});
    }
  }
  Drawn("Player", Sphere(0.5f, 16, 24), {0.25f, 0.45f, 0.95f, 1})->AddComponent<Circler>();

  engine::GameObject* canvas = engine::GameObject::Create("GUI");
  canvas->AddComponent<engine::Canvas>();
  engine::GameObject* label = engine::GameObject::Create("Notice", canvas);
  auto& rect = engine::RectTransform::Of(*label);
  rect.SetAnchors({0, 1}, {1, 1});
  rect.SetPivot({0.5f, 1});
  rect.SetSizeDelta({-20, 60});
  rect.SetAnchoredPosition({0, -10});
  auto* text = label->AddComponent<engine::Text>();
  text->text = "orbwander  -  the levels are on their way. F11 full screen, F12 screenshot, close to quit.";
  text->fontSize = 16;
  text->alignment = engine::TextAnchor::UpperCenter;
}

}  // namespace

void RegisterDemoScene(engine::World& world) { world.scenes().RegisterScene("demo", BuildDemo); }

}  // namespace orbwander::app
