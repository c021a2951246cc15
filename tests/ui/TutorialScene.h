#pragma once

// A small game screen for the walk-through, headless: a main camera looking down at the
// origin, a floating marble with its controller, an overlay canvas with the nine pictograms
// and markers and the five buttons the hints point at, the editor on "MainUI" over an 8 by 8
// flat map at height kTerrainHeight, and the tutorial on "TutorialUI". Input is held as the
// test sets it.

#include <string>
#include <vector>

#include "engine/input/InputBackend.h"
#include "engine/scene/Math.h"
#include "support/WorldTest.h"
#include "ui/Tutorial.h"

namespace engine {
class Camera;
class GameObject;
class Rigidbody;
}  // namespace engine

namespace orbwander {
class GameState;
}

namespace orbwander::test {

// Whatever the test holds down now.
class HeldInput : public engine::InputBackend {
 public:
  bool leftButton = false;
  bool fingerDown = false;
  void Poll(engine::RawInput& raw, int frame, double time) override;
};

class TutorialScene : public WorldTest {
 protected:
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 720;
  static constexpr float kTerrainHeight = 4.0f;
  // One frame long enough for a tick, whatever came before.
  static constexpr double kTickFrame = Tutorial::kTickInterval + 0.01;

  TutorialScene();
  ~TutorialScene() override;

  // Adds the tutorial (its creation finds the scene's objects).
  void CreateTutorial();
  void Tick() { Frames(1, kTickFrame); }

  // A level marker, e.g. "MOVEObject", at a world position.
  engine::GameObject* Marker(const std::string& name, const engine::Vector3& at, bool active = true);
  // The screen point of a world position through the main camera.
  engine::Vector2 ScreenOf(const engine::Vector3& world) const;
  // Names of the hand and mouse pictograms that are shown, in a fixed order.
  std::vector<std::string> Shown() const;
  engine::GameObject& Object(const std::string& name) const;
  GameState& gs() const;
  engine::Rigidbody& marbleBody() const;

  HeldInput* input = nullptr;
  engine::Camera* camera = nullptr;
  engine::GameObject* marble = nullptr;
  Tutorial* tutorial = nullptr;
};

}  // namespace orbwander::test
