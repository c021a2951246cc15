#include "app/DemoScene.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"

namespace orbwander::app {
namespace {

class Circler : public engine::Component {
 public:
  void OnFirstFrame() override { StartSequence(ReportLaps()); }
  void OnFrame() override {
    angle_ += engine::Time::deltaTime() * kTurnsPerSecond * 360.0f;
    const float rad = angle_ * 3.14159265f / 180.0f;
    transform().SetPosition({kRadius * std::cos(rad), 0.5f, kRadius * std::sin(rad)});
  }
  int laps() const { return static_cast<int>(angle_ / 360.0f); }

 private:
  engine::Sequence ReportLaps() {
    for (int reported = 0;;) {
      co_await engine::WaitForSeconds{1.0 / kTurnsPerSecond};
      engine::Log::Info("demo: lap " + std::to_string(++reported));
    }
  }
  static constexpr float kRadius = 3.0f;
  static constexpr float kTurnsPerSecond = 0.5f;
  float angle_ = 0;
};

}  // namespace

void RegisterDemoScene(engine::World& world) {
  world.scenes().RegisterScene("demo", [] {
    engine::GameObject::Create("Post");
    engine::GameObject::Create("Player")->AddComponent<Circler>();
  });
}

}  // namespace orbwander::app
