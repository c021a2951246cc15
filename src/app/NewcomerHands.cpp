#include "app/NewcomerHands.h"

#include <algorithm>
#include <cmath>

#include "level/PlayerController.h"

namespace orbwander::app {

namespace {

using engine::KeyCode;
using engine::TouchPhase;

constexpr int kLeftButton = 0;
constexpr int kRightButton = 1;
constexpr int kRollFinger = 0;
constexpr int kHoldFinger = 1;
constexpr int kSwipeFinger = 2;
constexpr int kTapFinger = 3;
// A key is held while the wanted change of speed along its axis is above this.
constexpr float kKeyDeadBand = 0.25f;
// Pixels a drag moves per frame for each unit of speed wanted, and the most it moves.
constexpr float kDragGain = 4.0f;
constexpr float kMostDragStep = 14.0f;

constexpr KeyCode kArrows[] = {KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::LeftArrow, KeyCode::RightArrow};

}  // namespace

std::optional<Hands> HandsNamed(std::string_view name) {
  if (name == "keyboard") return Hands::Keyboard;
  if (name == "mouse") return Hands::Mouse;
  if (name == "touch") return Hands::Touch;
  return std::nullopt;
}

std::string_view HandsName(Hands hands) {
  switch (hands) {
    case Hands::Keyboard: return "keyboard";
    case Hands::Mouse: return "mouse";
    case Hands::Touch: return "touch";
  }
  return "?";
}

NewcomerHands::NewcomerHands(Hands hands, int screenWidth, int screenHeight)
    : hands_(hands), screen_(static_cast<float>(screenWidth), static_cast<float>(screenHeight)) {}

void NewcomerHands::BeginFrame(engine::RawInput& raw) {
  raw.ClearFrameEvents();
  for (auto it = fingers_.begin(); it != fingers_.end();) {
    if (it->second.phase == TouchPhase::Ended) {
      it = fingers_.erase(it);
    } else {
      it->second.phase = TouchPhase::Stationary;
      ++it;
    }
  }
  if (gesture_.framesLeft <= 0) return;
  --gesture_.framesLeft;
  if (gesture_.key) {
    raw.keys.erase(*gesture_.key);
    gesture_.framesLeft = 0;
  } else if (hands_ == Hands::Mouse) {
    raw.mouseButtons[kLeftButton] = gesture_.framesLeft == 1;
  } else if (hands_ == Hands::Touch && gesture_.framesLeft == 0) {
    LiftFinger(kTapFinger);
  }
}

void NewcomerHands::EndFrame(engine::RawInput& raw) {
  raw.touches.clear();
  for (const auto& [id, finger] : fingers_) {
    engine::Touch touch;
    touch.fingerId = id;
    touch.position = finger.position;
    touch.phase = finger.phase;
    raw.touches.push_back(touch);
  }
}

void NewcomerHands::Rest(engine::RawInput& raw) { Hold(raw, Holding::Nothing); }

void NewcomerHands::Hold(engine::RawInput& raw, Holding what) {
  if (holding_ == what) return;
  for (KeyCode key : kArrows) raw.keys.erase(key);
  raw.keys.erase(KeyCode::Q);
  raw.keys.erase(KeyCode::E);
  raw.mouseButtons[kLeftButton] = false;
  raw.mouseButtons[kRightButton] = false;
  for (int id : {kRollFinger, kHoldFinger, kSwipeFinger}) LiftFinger(id);
  holding_ = what;
  regrab_ = false;
  leaning_ = false;
}

void NewcomerHands::Tap(engine::RawInput& raw, glm::vec2 point) {
  Rest(raw);
  gesture_ = Gesture{};
  gesture_.point = point;
  if (hands_ == Hands::Touch) {
    PutFinger(kTapFinger, point);  // lifted the next frame
    gesture_.framesLeft = 1;
  } else {
    MovePointer(raw, point);  // the button goes down the next frame and up the one after
    gesture_.framesLeft = 2;
  }
}

void NewcomerHands::PressKey(engine::RawInput& raw, KeyCode key) {
  Rest(raw);
  gesture_ = Gesture{};
  gesture_.key = key;
  gesture_.framesLeft = 1;
  raw.keys.insert(key);
}

void NewcomerHands::Roll(engine::RawInput& raw, glm::vec2 push) {
  Hold(raw, Holding::Roll);
  const glm::vec2 centre = screen_ * 0.5f;
  if (hands_ == Hands::Keyboard) {
    const auto hold = [&](KeyCode key, bool down) {
      if (down)
        raw.keys.insert(key);
      else
        raw.keys.erase(key);
    };
    hold(KeyCode::RightArrow, push.x > kKeyDeadBand);
    hold(KeyCode::LeftArrow, push.x < -kKeyDeadBand);
    hold(KeyCode::UpArrow, push.y > kKeyDeadBand);
    hold(KeyCode::DownArrow, push.y < -kKeyDeadBand);
    return;
  }
  glm::vec2 step = push * kDragGain;
  const float length = std::hypot(step.x, step.y);
  if (length > kMostDragStep) step *= kMostDragStep / length;

  if (hands_ == Hands::Mouse) {
    // The button goes down in the middle, a frame after the pointer got there; the pointer then
    // stands as far out from there as the push wanted, the way the game reads the mouse (a full
    // push a tenth of the screen out). A button it did not press itself is let go first.
    if (regrab_) {
      raw.mouseButtons[kLeftButton] = true;
      regrab_ = false;
      leaning_ = true;
      return;
    }
    if (!leaning_ || !raw.mouseButtons[kLeftButton]) {
      raw.mouseButtons[kLeftButton] = false;
      MovePointer(raw, centre);
      regrab_ = true;
      leaning_ = false;
      return;
    }
    glm::vec2 lean = push;
    const float most = std::hypot(lean.x, lean.y);
    if (most > 1) lean /= most;
    const float reach = PlayerController::kMouseFullPush * std::min(screen_.x, screen_.y);
    MovePointer(raw, centre + lean * reach);
    return;
  }
  auto finger = fingers_.find(kRollFinger);
  if (finger == fingers_.end()) {
    PutFinger(kRollFinger, centre);
  } else if (!InsideDragArea(finger->second.position + step)) {
    LiftFinger(kRollFinger);
  } else if (step.x != 0 || step.y != 0) {
    MoveFinger(kRollFinger, finger->second.position + step);
  }
}

void NewcomerHands::TurnCamera(engine::RawInput& raw, float direction, KeyCode key) {
  Hold(raw, Holding::Turn);
  const float dx = direction >= 0 ? kTurnStep : -kTurnStep;
  if (hands_ == Hands::Keyboard) {
    raw.keys.erase(key == KeyCode::Q ? KeyCode::E : KeyCode::Q);
    raw.keys.insert(key);
    return;
  }
  if (hands_ == Hands::Mouse) {
    // At the edge of the area the button comes up and the pointer goes back to the middle
    // (a frame with the button up, so the way back turns nothing), then down again.
    if (regrab_) {
      raw.mouseButtons[kRightButton] = true;
      regrab_ = false;
    } else if (!raw.mouseButtons[kRightButton]) {
      MovePointer(raw, screen_ * 0.5f);
      regrab_ = true;
    } else if (!InsideDragArea(raw.mousePosition + glm::vec2(dx, 0))) {
      raw.mouseButtons[kRightButton] = false;
    } else {
      MovePointer(raw, raw.mousePosition + glm::vec2(dx, 0));
    }
    return;
  }
  // One finger holds on the left half, the other swipes across the right half. Both go down
  // and come up together: a finger left alone on the screen would roll or select.
  auto swipe = fingers_.find(kSwipeFinger);
  if (swipe == fingers_.end() || !fingers_.count(kHoldFinger)) {
    PutFinger(kHoldFinger, glm::vec2(screen_.x * 0.25f, screen_.y * 0.5f));
    PutFinger(kSwipeFinger, glm::vec2(screen_.x * 0.75f, screen_.y * 0.5f));
    return;
  }
  const glm::vec2 next = swipe->second.position + glm::vec2(dx, 0);
  if (next.x <= screen_.x * 0.55f || next.x >= screen_.x * 0.95f) {
    LiftFinger(kSwipeFinger);
    LiftFinger(kHoldFinger);
  } else {
    MoveFinger(kSwipeFinger, next);
  }
}

void NewcomerHands::PutFinger(int id, glm::vec2 at) { fingers_[id] = Finger{at, TouchPhase::Began}; }

void NewcomerHands::MoveFinger(int id, glm::vec2 to) {
  auto it = fingers_.find(id);
  if (it == fingers_.end()) return;
  it->second.position = to;
  it->second.phase = TouchPhase::Moved;
}

void NewcomerHands::LiftFinger(int id) {
  auto it = fingers_.find(id);
  if (it != fingers_.end()) it->second.phase = TouchPhase::Ended;
}

void NewcomerHands::MovePointer(engine::RawInput& raw, glm::vec2 to) {
  raw.mouseDelta += to - raw.mousePosition;
  raw.mousePosition = to;
}

bool NewcomerHands::InsideDragArea(glm::vec2 p) const {
  // The middle of the screen, clear of the buttons along its edges.
  return p.x > screen_.x * 0.25f && p.x < screen_.x * 0.75f && p.y > screen_.y * 0.25f && p.y < screen_.y * 0.75f;
}

}  // namespace orbwander::app
