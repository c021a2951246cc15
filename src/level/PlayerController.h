#pragma once

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/Math.h"

namespace engine {
class AudioSource;
class Camera;
class Rigidbody;
}  // namespace engine

namespace orbwander {

class GameState;

// The marble's steering: keyboard axes, a left-button mouse drag, a one-finger drag and the
// device's tilt become a push relative to the camera. Frames only gather the push; the next
// physics step spends it as a force (while the marble is slower than kMaxPushSpeed) and
// clears it, so frames and steps may come at any ratio. Keys, tilt and the mouse are held for
// a time, so each frame's share is weighted by its length (a physics step's worth counts 1);
// a finger's drag is a distance already, summed as it comes.
//
// The mouse works as a stick: while the left button is held, the pointer's offset from where
// it went down pushes that way on the screen, as hard as a key at kMouseFullPush of the
// screen's shorter side and no harder further out, for as long as the button stays down. The
// offset is taken on the screen, so the camera following the marble never bends it.
class PlayerController : public engine::Component {
 public:
  // At this speed and above the marble gets no push.
  static constexpr float kMaxPushSpeed = 10.0f;
  // The rolling sound: volume = speed / kVolumeSpeed, pitch = speed clamped to this range.
  static constexpr float kVolumeSpeed = 100.0f;
  static constexpr float kMinPitch = 0.8f;
  static constexpr float kMaxPitch = 0.9f;
  // A one-finger move of this share of the screen width or more in one frame is a jump: ignored.
  static constexpr int kTouchJumpDivisor = 5;
  // Finger drags are measured in percent of the screen.
  static constexpr float kPercent = 100.0f;
  // The mouse pushes fully once the pointer is this share of the screen's shorter side away
  // from where the button went down.
  static constexpr float kMouseFullPush = 0.1f;

  float speed = 0;  // force per unit of accumulated input (scene value)
  // A mouse or finger drag's input counts this many times a key's (scene value): a drag
  // across a third of the screen should carry the marble further than a tap of a key.
  float dragGain = 1.0f;
  engine::Ref<engine::Camera> playerCamera;  // its axes define forwards and sideways
  // The world-space push gathered since the last physics step; y is 0 after every frame.
  engine::Vector3 movpcam{0, 0, 0};

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnPhysicsStep() override;

  // Takes the device's present attitude as "not tilted".
  void resetTilt();
  // Halts the marble: no velocity, no spin.
  void Stop();

 private:
  void ReadKeyboardAndMouse(GameState* gs);
  void ReadOneFinger(GameState* gs);
  void PlayRollingSound();
  void ReadTilt(GameState* gs, float weight);
  // This frame's share of a held input: its game time in physics steps.
  static float FrameWeight();

  engine::Ref<engine::AudioSource> clipaudio_;
  engine::Ref<engine::Rigidbody> rb_;
  engine::Ref<GameState> gs_;
  float moveHorizontal_ = 0;
  float moveVertical_ = 0;
  bool dragged_ = false;             // this frame's move is a drag's distance, not a held key
  engine::Vector2 dragStart_{0, 0};  // where the left button went down
  bool mouseDragging_ = false;       // the left button has been down since dragStart_
  float inputaccstartz_ = 0;
  float inputaccstartx_ = 0;
  float inputaccstarty_ = 0;
  engine::Vector2 touchOrigin_{-1, -1};  // x < 0: no reference
};

}  // namespace orbwander
