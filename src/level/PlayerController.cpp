/*
 * Turns input into a world-space push on the marble. Each frame reads keys and mouse when no
 * finger is down, or a single finger when there is one, and maps the two resulting axes through
 * the camera into movpcam; tilt is added on top when no finger is down and the game state allows
 * it. The physics step turns the sum into a force and zeroes it, so movpcam is the only link
 * between frames and steps. Two or more fingers steer nothing. Without a camera no push is
 * gathered, though the control type is still recorded.
 */
#include "level/PlayerController.h"

#include <algorithm>

#include "core/GameState.h"
#include "core/NameManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace orbwander {

namespace {

constexpr int kLeftButton = 0;
constexpr int kRightButton = 1;

float Width() { return static_cast<float>(engine::Screen::width()); }
float Height() { return static_cast<float>(engine::Screen::height()); }

}  // namespace

void PlayerController::OnCreate() { gameObject().SetName(std::string(NameManager::Player)); }

void PlayerController::OnFirstFrame() {
  GameState* gs = GameState::Instance();
  gs->gameObject().MarkDontDestroyOnLoad();
  gs_ = gs;
  clipaudio_ = GetComponent<engine::AudioSource>();
  rb_ = GetComponent<engine::Rigidbody>();
  resetTilt();
}

void PlayerController::resetTilt() {
  const engine::Vector3 reading = engine::Input::acceleration();
  // The z reading is stored negated because ReadTilt negates its own z before subtracting; both
  // signs must change together or a resting device would push.
  inputaccstartz_ = -reading.z;
  inputaccstartx_ = reading.x;
  inputaccstarty_ = reading.y;
}

void PlayerController::Stop() {
  if (engine::Rigidbody* rb = rb_.get()) {
    rb->SetVelocity(engine::Vector3(0));
    rb->SetAngularVelocity(engine::Vector3(0));
  }
}

float PlayerController::FrameWeight() {
  const float step = engine::Time::fixedDeltaTime();
  // With a step of 0.02 s, a frame of 0.01 s weighs 0.5, so two such frames gather what one frame
  // of 0.02 s does. A zero step would divide by zero and gives no push instead.
  return step > 0 ? engine::Time::deltaTime() / step : 0.0f;
}

void PlayerController::OnFrame() {
  GameState* gs = gs_.get();
  moveHorizontal_ = 0;
  moveVertical_ = 0;
  dragged_ = false;
  const float weight = FrameWeight();

  const int touches = engine::Input::touchCount();
  if (touches == 0) {
    ReadKeyboardAndMouse(gs);
  } else if (touches == 1) {
    ReadOneFinger(gs);
  }

  if (engine::Camera* camera = playerCamera.get()) {
    const engine::Transform& view = camera->transform();
    // A finger's move is already a distance, so weighting it by frame time would make the same
    // swipe push differently at different frame rates.
    const float share = dragged_ ? dragGain : weight;
    movpcam += (view.forward() * moveVertical_ + view.right() * moveHorizontal_) * share;
    // Only the horizontal part pushes; it is not renormalised, so a camera looking down pushes less.
    movpcam.y = 0;
  }

  PlayRollingSound();

  if (touches == 0 && gs && gs->isTilt()) ReadTilt(gs, weight);
  // No physics step runs while paused: keys pressed meanwhile (the editor's arrows, D) would
  // add up into one big push at the resume.
  if (gs && gs->isPause()) movpcam = engine::Vector3(0);
}

void PlayerController::ReadKeyboardAndMouse(GameState* gs) {
  moveHorizontal_ = engine::Input::GetAxis("Horizontal");
  moveVertical_ = engine::Input::GetAxis("Vertical");
  // The sum, so opposite axes of equal size do not count as keyboard steering.
  if (moveHorizontal_ + moveVertical_ != 0 && gs) gs->setCurrentControlType(ControlType::KEYBOARD);
  // Checked after the keys, so the mouse wins when both are used in one frame. The right button
  // only sets the control type and leaves the key axes in force.
  if ((engine::Input::GetMouseButton(kLeftButton) || engine::Input::GetMouseButton(kRightButton)) && gs) {
    gs->setCurrentControlType(ControlType::MOUSE);
  }
  if (!engine::Input::GetMouseButton(kLeftButton)) {
    mouseDragging_ = false;
    return;
  }
  const engine::Vector2 mouse(engine::Input::mousePosition());
  // The second test restarts the drag when the button went up and down again between two frames,
  // where no frame saw it released.
  if (!mouseDragging_ || engine::Input::GetMouseButtonDown(kLeftButton)) {
    dragStart_ = mouse;
    mouseDragging_ = true;
  }
  // On a 1920 by 1080 screen the reach is 108 pixels: an offset of 54 pushes 0.5, and one of 216
  // gives 2 and is cut back to 1 with its direction kept.
  const float reach = kMouseFullPush * std::min(Width(), Height());
  engine::Vector2 push = reach > 0 ? (mouse - dragStart_) / reach : engine::Vector2(0);
  if (const float length = glm::length(push); length > 1) push /= length;
  moveHorizontal_ = push.x;
  moveVertical_ = push.y;
}

void PlayerController::ReadOneFinger(GameState* gs) {
  if (gs) gs->setCurrentControlType(ControlType::TOUCH);
  const engine::Touch touch = engine::Input::GetTouch(0);
  // Tilt resumes from the attitude the device has when the finger lifts.
  resetTilt();
  // A resting finger renews the reference too, so the next move is measured from where it rested.
  if (touch.phase == engine::TouchPhase::Began || touch.phase == engine::TouchPhase::Stationary) {
    touchOrigin_ = touch.position;
  } else if (touch.phase == engine::TouchPhase::Moved && touchOrigin_.x >= 0) {
    const engine::Vector2 d = touch.position - touchOrigin_;
    const int jump = engine::Screen::width() / kTouchJumpDivisor;
    if (glm::length(d) < static_cast<float>(jump)) {
      // On a screen 1920 pixels wide, a move of 19.2 pixels gives 1. Moving the reference along
      // afterwards makes each frame add only its own part of the drag.
      moveHorizontal_ = d.x * kPercent / Width();
      moveVertical_ = d.y * kPercent / Height();
      touchOrigin_ = touch.position;
      dragged_ = true;
    }
  } else {
    touchOrigin_ = engine::Vector2(-1, -1);
  }
}

void PlayerController::PlayRollingSound() {
  engine::AudioSource* sound = clipaudio_.get();
  engine::Rigidbody* rb = rb_.get();
  if (!sound || !rb) return;
  const float s = rb->speed();
  if (s > 0) {
    sound->volume = s / kVolumeSpeed;
    // The pitch hardly varies: speed 0.5 plays at 0.8 and anything above 0.9 at 0.9. The volume
    // carries the difference, 0.1 at speed 10.
    sound->pitch = std::clamp(s, kMinPitch, kMaxPitch);
    if (!sound->isPlaying()) sound->Play();
  } else if (sound->isPlaying()) {
    sound->Stop();
  }
}

// Uses gs unchecked, so the caller must have tested it.
void PlayerController::ReadTilt(GameState* gs, float weight) {
  const engine::Vector3 reading = engine::Input::acceleration();
  engine::Vector3 t(reading.x - inputaccstartx_, reading.y - inputaccstarty_, -reading.z - inputaccstartz_);
  if (t.x != 0 || t.y != 0 || t.z != 0) gs->setCurrentControlType(ControlType::ACCEL);
  // Caps the tilt at the strength of one full key. Comparing the squared length avoids a root and
  // never normalises a zero vector.
  if (glm::dot(t, t) > 1) t = glm::normalize(t);
  if (engine::Camera* camera = playerCamera.get()) {
    const engine::Transform& view = camera->transform();
    movpcam += (view.up() * t.y + view.forward() * t.z + view.right() * t.x) * weight;
    movpcam.y = 0;
  }
}

void PlayerController::OnPhysicsStep() {
  if (engine::Rigidbody* rb = rb_.get()) {
    // The limit is tested before the push, so a marble just below it still gets the whole force
    // and may end up faster.
    if (rb->speed() < kMaxPushSpeed) rb->AddForce(movpcam * speed * engine::Time::deltaTime());
  }
  // Whatever was gathered at speed is dropped, not saved for later.
  movpcam = engine::Vector3(0);
}

}  // namespace orbwander
