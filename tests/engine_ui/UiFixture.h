#pragma once

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/input/RawInput.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine::test {

// A world with a screen of a chosen size, and a pointer the test moves frame by frame.
class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override { Screen::SetSize(800, 480); }
  void TearDown() override {
    Input::SetCurrent(nullptr);
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
  }

  // One frame with the given raw input (per-frame events are cleared after it).
  void Frame() {
    state.BeginFrame(raw, 1.0f / 60);
    Input::SetCurrent(&state);
    world.RunFrame(1.0 / 60);
    raw.ClearFrameEvents();
  }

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

  World world;
  RawInput raw;
  InputState state;
};

}  // namespace engine::test
