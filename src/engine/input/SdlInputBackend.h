#pragma once

#include "engine/input/FingerTracker.h"
#include "engine/input/InputBackend.h"
#include "engine/input/KeyCode.h"
#include "engine/input/RawInput.h"
#include "engine/input/VirtualTilt.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

union SDL_Event;
struct _SDL_Sensor;
struct _SDL_GameController;

namespace engine {

// Input from an SDL window: whoever pumps the window's events hands each one to HandleEvent, and
// once per frame Poll reports what happened since the last frame (controls: docs/controls.md).
//
// Two switches let a desktop stand in for a phone, both off at the start and flipped at run time
// by their keys or by the setters: the mouse as one finger (the left button presses, drags and
// lifts a touch instead of being a mouse button) and tilt keys (the numeric keypad's 8 4 6 2,
// or T F G H, tip a virtual device whose tilt replaces the accelerometer's reading).
//
// Game controllers come and go while the game runs (SDL reports the ones already plugged in as
// arrivals too); each is logged with its name.
class SdlInputBackend : public InputBackend {
 public:
  static constexpr KeyCode kMouseAsFingerSwitch = KeyCode::F6;
  static constexpr KeyCode kTiltKeysSwitch = KeyCode::F7;

  // Opens the device's accelerometer if SDL knows one.
  SdlInputBackend();
  ~SdlInputBackend() override;
  SdlInputBackend(const SdlInputBackend&) = delete;
  SdlInputBackend& operator=(const SdlInputBackend&) = delete;

  // The window's size in SDL's window coordinates (those of mouse events) and in pixels (those
  // the game works in); they differ on high-density displays. Until told: 1280 × 720 both.
  void SetWindowSize(int width, int height) { SetWindowSize(width, height, width, height); }
  void SetWindowSize(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);

  void HandleEvent(const SDL_Event& event);
  void Poll(RawInput& raw, int frame, double time) override;

  // Switching either while the left button is held ends what it was doing (the button is let go,
  // or the touch is cancelled); the button then does nothing until it is released.
  void SetMouseAsFinger(bool on);
  bool mouseAsFinger() const { return mouseAsFinger_; }
  void SetTiltKeys(bool on);
  bool tiltKeys() const { return tiltKeys_; }

  bool hasAccelerometer() const { return sensor_ != nullptr; }
  // Whether game controllers can be read here at all (not outside a browser page on the web).
  bool readsGamepads() const { return padSubsystem_; }
  // Game controllers open now, each known to the game by the lowest id free when it came.
  int padCount() const { return static_cast<int>(pads_.size()); }

 private:
  void OnKey(int scancode, bool down);
  void OnMouseButton(int sdlButton, bool down, glm::vec2 position);
  void OnMouseMotion(glm::vec2 position, glm::vec2 movement);
  glm::vec2 MousePixels(int x, int y) const;
  glm::vec2 FingerPixels(float x, float y) const;
  void OpenAccelerometer();
  void OpenGameControllers();
  void OnPadAdded(int deviceIndex);
  void OnPadRemoved(std::int32_t instanceId);
  void OnPadButton(std::int32_t instanceId, int sdlButton, bool down);
  void OnPadAxis(std::int32_t instanceId, int sdlAxis, int value);

  // A game controller, opened through SDL's controller database so that every pad's buttons
  // and axes have the same names.
  struct OpenPad {
    _SDL_GameController* controller = nullptr;
    int id = 0;
    std::string name;
    RawInput::Pad state;
    std::array<bool, kPadButtonCount> pressed{};  // went down since the last frame
  };

  // Keys and buttons: held now, and pressed since the last frame (a press and release between two
  // frames is held for one frame).
  std::set<KeyCode> keysHeld_;
  std::set<KeyCode> keysPressed_;
  std::set<int> tiltScancodesHeld_;
  std::array<bool, RawInput::kMouseButtons> buttonsHeld_{};
  std::array<bool, RawInput::kMouseButtons> buttonsPressed_{};
  bool leftIgnoredUntilUp_ = false;

  glm::vec2 mousePosition_{0.0f, 0.0f};
  glm::vec2 mouseMovement_{0.0f, 0.0f};
  float wheel_ = 0.0f;
  FingerTracker fingers_;

  bool mouseAsFinger_ = false;
  bool tiltKeys_ = false;
  VirtualTilt virtualTilt_;
  glm::vec3 sensorAcceleration_ = RawInput::kRestingAcceleration;
  _SDL_Sensor* sensor_ = nullptr;
  std::int32_t sensorId_ = -1;
  bool sensorSubsystem_ = false;
  std::map<std::int32_t, OpenPad> pads_;  // by SDL's joystick instance id
  bool padSubsystem_ = false;

  bool quit_ = false;
  double lastPollTime_ = -1.0;
  int windowWidth_;
  int windowHeight_;
  int pixelWidth_;
  int pixelHeight_;
};

}  // namespace engine
