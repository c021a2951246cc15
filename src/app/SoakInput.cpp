/*
 * Feeds random keyboard and mouse state into the input system, one Poll per frame. Two independent
 * timers decide when the held arrow keys change and when the mouse does something new. Clicks and
 * drags outlast the Poll that starts them, so members remember what is still held and later Polls
 * release it.
 */
#include "app/SoakInput.h"

#include <array>

#include "core/GameState.h"
#include "engine/input/RawInput.h"

namespace orbwander::app {

namespace {

constexpr std::array<engine::KeyCode, 4> kMoveKeys{engine::KeyCode::UpArrow, engine::KeyCode::DownArrow,
                                                   engine::KeyCode::LeftArrow, engine::KeyCode::RightArrow};
constexpr int kDragFrames = 30;

// A missing game state and loading count as the title screen too, so the mouse stays still until a
// level is up.
bool OnTitleScreen() {
  const GameState* gs = GameState::Existing();
  return !gs || gs->state == State::START || gs->state == State::LOADING;
}

}  // namespace

SoakInput::SoakInput(std::uint32_t seed, int screenWidth, int screenHeight)
    : random_(seed), width_(screenWidth), height_(screenHeight) {}

void SoakInput::Poll(engine::RawInput& raw, int /*frame*/, double time) {
  raw.ClearFrameEvents();
  if (time >= nextKeyChange_) {
    ChangeKeys(raw);
    nextKeyChange_ = time + std::uniform_real_distribution<double>(0.3, 3.0)(random_);
  }
  // Released before a new action is chosen below, so a click begun in this Poll stays down until
  // the next one.
  if (clickHeld_) {  // a click lasts one frame
    raw.mouseButtons[0] = false;
    clickHeld_ = false;
  }
  // A drag of 30 moves the mouse on the 30 Polls after the button went down and releases it on the
  // last. No new mouse action starts meanwhile, even if its time has come.
  if (dragFramesLeft_ > 0) {
    raw.mousePosition.x += dragStep_;
    raw.mouseDelta.x = dragStep_;
    if (--dragFramesLeft_ == 0) raw.mouseButtons[1] = false;
  } else if (time >= nextMouseAction_) {
    MoveMouse(raw);
    nextMouseAction_ = time + std::uniform_real_distribution<double>(0.5, 4.0)(random_);
  }
}

void SoakInput::ChangeKeys(engine::RawInput& raw) {
  for (engine::KeyCode key : kMoveKeys) raw.keys.erase(key);
  // Sometimes stand still, sometimes one direction, sometimes a diagonal.
  const int held = std::uniform_int_distribution<int>(0, 2)(random_);
  // The draws are independent: two may pick the same key, or opposite ones.
  for (int i = 0; i < held; ++i) {
    raw.keys.insert(kMoveKeys[std::uniform_int_distribution<std::size_t>(0, kMoveKeys.size() - 1)(random_)]);
  }
}

void SoakInput::MoveMouse(engine::RawInput& raw) {
  if (OnTitleScreen()) return;
  const glm::vec2 from = raw.mousePosition;
  raw.mousePosition = {std::uniform_real_distribution<float>(0, static_cast<float>(width_))(random_),
                       std::uniform_real_distribution<float>(0, static_cast<float>(height_))(random_)};
  raw.mouseDelta = raw.mousePosition - from;
  switch (std::uniform_int_distribution<int>(0, 3)(random_)) {
    case 0:  // a click: selects a tile while paused, or presses whatever is there
      raw.mouseButtons[0] = true;
      clickHeld_ = true;
      break;
    case 1:  // turn the camera
      raw.mouseButtons[1] = true;
      dragFramesLeft_ = kDragFrames;
      dragStep_ = std::uniform_real_distribution<float>(-12, 12)(random_);
      break;
    case 2: raw.wheel = std::uniform_real_distribution<float>(-2, 2)(random_); break;
    default: break;  // only moved
  }
}

}  // namespace orbwander::app
