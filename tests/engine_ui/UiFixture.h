#pragma once

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/input/InputBackend.h"
#include "engine/input/InputSystem.h"
#include "engine/input/RawInput.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine::test {

// Hands the engine whatever the test put in `raw` for the frame.
class TestPointer : public InputBackend {
 public:
  explicit TestPointer(const RawInput& raw) : raw_(raw) {}
  void Poll(RawInput& raw, int, double) override { raw = raw_; }

 private:
  const RawInput& raw_;
};

// A world with a screen of a chosen size, and a pointer the test moves frame by frame.
class UiFixture : public ::testing::Test {
 protected:
  UiFixture() { world.GetSubsystem<InputSystem>().SetBackend(std::make_unique<TestPointer>(raw)); }
  void SetUp() override { Screen::SetSize(800, 480); }
  void TearDown() override { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }

  void Frame() { world.RunFrame(1.0 / 60); }

  // A full press and release of the left mouse button at a point, over two frames.
  void Click(Vector2 at) { Click(at, at); }
  void Click(Vector2 down, Vector2 up) {
    raw.mousePosition = down;
    raw.mouseButtons[0] = true;
    Frame();
    raw.mousePosition = up;
    raw.mouseButtons[0] = false;
    Frame();
  }

  // A finger tap: touch down, then lift in the next frame.
  void Tap(Vector2 at, int finger = 0) {
    raw.touches = {Touch{finger, at, {0, 0}, TouchPhase::Began}};
    Frame();
    raw.touches = {Touch{finger, at, {0, 0}, TouchPhase::Ended}};
    Frame();
    raw.touches.clear();
  }

  GameObject* MakeCanvas(const char* name, int sortingOrder = 0) {
    GameObject* object = GameObject::Create(name);
    auto* canvas = object->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    object->AddComponent<GraphicRaycaster>();
    return object;
  }

  // An element with an image, laid out in its parent.
  static GameObject* MakeImage(const char* name, GameObject* parent, Vector2 anchorMin, Vector2 anchorMax,
                               Vector2 position, Vector2 sizeDelta) {
    GameObject* object = GameObject::Create(name, parent);
    auto& rt = RectTransform::Of(*object);
    rt.SetAnchors(anchorMin, anchorMax);
    rt.SetSizeDelta(sizeDelta);
    rt.SetAnchoredPosition(position);
    object->AddComponent<Image>();
    return object;
  }

  RawInput raw;
  World world;
};

}  // namespace engine::test
