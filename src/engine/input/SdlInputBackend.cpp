/*
 * Collects SDL events between frames and turns them into one RawInput snapshot per frame.
 * HandleEvent sorts each event to a handler that updates held state, latches presses or adds up
 * movement; Poll then copies the result out and clears what belongs to that frame alone. Held
 * keys, buttons and pad state outlive a Poll, while presses, mouse movement and wheel notches do
 * not. Mouse and touch positions are converted on arrival with the sizes last given to
 * SetWindowSize, so a size change has to be passed on before the events that follow it.
 */
#include "engine/input/SdlInputBackend.h"

#include "engine/core/Log.h"
#include "engine/input/SdlKeyMap.h"
#include "engine/input/SensorAxes.h"
#include "engine/platform/Screen.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>

#include "engine/input/WebMotion.h"
#endif

#include <algorithm>
#include <optional>
#include <string>

#include <SDL.h>

namespace engine {
namespace {

#if defined(__EMSCRIPTEN__)
// SDL's browser joystick reads the page's Gamepad API; outside a page (Node.js) there is none
// and SDL would stop on the missing navigator.
// The blocks are JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(int, orbwander_page_has_gamepads, (), {
  return typeof navigator !== "undefined" && typeof navigator.getGamepads === "function" ? 1 : 0;
});
// clang-format on
#endif

// The mouse's stand-in finger. SDL's own mouse-made touches carry SDL_MOUSE_TOUCHID and are
// dropped, so this key cannot meet a real finger.
constexpr FingerTracker::Key kMouseFinger{SDL_MOUSE_TOUCHID, 0};

// Tilt keys by the way they tip the device: {scancode, sideways, forwards}.
struct TiltKey {
  SDL_Scancode scancode;
  // 1 tips right, -1 left and 0 leaves this direction alone; Poll tests just the sign.
  int sideways;
  // 1 raises the top flag in Poll and -1 the bottom flag.
  int forwards;
};
// Two sets of four keys with the same effect. A letter added here belongs in kTiltLetters too, or
// the game would see it as a key press while it tips the device.
constexpr TiltKey kTiltKeys[] = {
    {SDL_SCANCODE_KP_8, 0, 1}, {SDL_SCANCODE_KP_2, 0, -1}, {SDL_SCANCODE_KP_4, -1, 0}, {SDL_SCANCODE_KP_6, 1, 0},
    {SDL_SCANCODE_T, 0, 1},    {SDL_SCANCODE_G, 0, -1},    {SDL_SCANCODE_F, -1, 0},    {SDL_SCANCODE_H, 1, 0},
};
// Letters among them, which the game does not see while the tilt keys are on.
constexpr KeyCode kTiltLetters[] = {KeyCode::T, KeyCode::G, KeyCode::F, KeyCode::H};

// SDL numbers the middle button before the right one, so the index cannot be had by subtracting
// one. The result indexes buttonsHeld_ and buttonsPressed_; -1 tells OnMouseButton to drop the
// button.
int ButtonIndex(int sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

// The PadButton value becomes an array index in OnPadButton, so SDL's own numbers must pass
// through here first. An empty result makes the caller ignore the button.
std::optional<PadButton> PadButtonFromSdl(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpRight;
    default: return std::nullopt;  // the guide button, paddles, touchpads: not the game's
  }
}

std::optional<PadAxis> PadAxisFromSdl(int axis) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return PadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY: return PadAxis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX: return PadAxis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY: return PadAxis::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return PadAxis::LeftTrigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return PadAxis::RightTrigger;
    default: return std::nullopt;
  }
}

// Asks about display 0. An unknown orientation is treated as portrait, like the upright case
// itself.
ScreenOrientation CurrentOrientation() {
  switch (SDL_GetDisplayOrientation(0)) {
    case SDL_ORIENTATION_LANDSCAPE: return ScreenOrientation::Landscape;
    case SDL_ORIENTATION_LANDSCAPE_FLIPPED: return ScreenOrientation::LandscapeFlipped;
    case SDL_ORIENTATION_PORTRAIT_FLIPPED: return ScreenOrientation::PortraitFlipped;
    default: return ScreenOrientation::Portrait;
  }
}

}  // namespace

SdlInputBackend::SdlInputBackend()
    : windowWidth_(Screen::kDefaultWidth),
      windowHeight_(Screen::kDefaultHeight),
      pixelWidth_(Screen::kDefaultWidth),
      pixelHeight_(Screen::kDefaultHeight) {
  OpenAccelerometer();
  OpenGameControllers();
}

// Devices are closed before the subsystem they came from is shut down. The two flags are set after
// a successful SDL_InitSubSystem, so a failed start is not matched by a quit.
SdlInputBackend::~SdlInputBackend() {
  for (auto& [instance, pad] : pads_) SDL_GameControllerClose(pad.controller);
  if (padSubsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (sensor_) SDL_SensorClose(sensor_);
  if (sensorSubsystem_) SDL_QuitSubSystem(SDL_INIT_SENSOR);
}

void SdlInputBackend::OpenAccelerometer() {
#if defined(__EMSCRIPTEN__)
  // SDL has no sensors in a browser: the page's motion events stand in (read in Poll).
  static const bool started = (WebMotion::Start(), true);
  (void)started;
#else
  // A failure here is not fatal: sensor_ stays null and Poll goes on reporting the resting
  // acceleration that sensorAcceleration_ starts with.
  if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) {
    Log::Warning(std::string("Input: no sensors, tilt reads as lying flat: ") + SDL_GetError());
    return;
  }
  sensorSubsystem_ = true;
  // The first accelerometer that opens is used and ends the search; one that fails to open is
  // logged and the next is tried.
  for (int i = 0; i < SDL_NumSensors(); ++i) {
    if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
    sensor_ = SDL_SensorOpen(i);
    if (!sensor_) {
      Log::Warning(std::string("Input: cannot open the accelerometer: ") + SDL_GetError());
      continue;
    }
    // Sensor events name their source by instance id, not by the index used in this loop, so
    // HandleEvent compares against this.
    sensorId_ = SDL_SensorGetInstanceID(sensor_);
    const char* name = SDL_SensorGetName(sensor_);
    Log::Info(std::string("Input: accelerometer '") + (name ? name : "?") + "'");
    return;
  }
#endif
}

void SdlInputBackend::OpenGameControllers() {
  // SDL's built-in controller database maps the common pads; SDL_GAMECONTROLLERCONFIG adds more.
#if defined(__EMSCRIPTEN__)
  if (!orbwander_page_has_gamepads()) {
    Log::Info("Input: no gamepads here (no Gamepad API)");
    return;
  }
#endif
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Warning(std::string("Input: no gamepads: ") + SDL_GetError());
    return;
  }
  padSubsystem_ = true;
  // The pads already plugged in arrive as events too, when the queue is first pumped.
}

// An arrival event carries a device index, which shifts as devices come and go. The later button,
// axis and removal events carry the instance id, so that is the key of pads_.
void SdlInputBackend::OnPadAdded(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;  // logged as a joystick
  const std::int32_t instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (pads_.contains(instance)) return;  // already open: SDL reports some pads twice at start
  // Checked before opening, so a refused pad leaves no controller to close.
  if (static_cast<int>(pads_.size()) >= kMaxPads) {
    Log::Warning("Input: " + std::to_string(kMaxPads) + " gamepads are in use; another one is not");
    return;
  }
  // pads_ gets its entry after this succeeds, so each entry holds an open controller for
  // OnPadRemoved or the destructor to close.
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) {
    Log::Warning(std::string("Input: cannot open a gamepad: ") + SDL_GetError());
    return;
  }
  // Finds the lowest id no open pad has: with 0 and 2 in use, 0 is taken, 1 is free and the loop
  // stops there. This must run before pads_[instance] creates the new entry, whose default id of 0
  // would count as taken.
  int id = 0;
  for (bool taken = true; taken;) {
    taken = std::any_of(pads_.begin(), pads_.end(), [&](const auto& entry) { return entry.second.id == id; });
    if (taken) ++id;
  }
  const char* name = SDL_GameControllerName(controller);
  OpenPad& pad = pads_[instance];
  pad.controller = controller;
  pad.id = id;
  pad.name = name ? name : "?";
  // Whatever is already held or deflected counts from now, not from its next change.
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
    // OnPadButton looks the pad up in pads_, so the entry has to exist by now. A button held on
    // arrival is also latched as pressed.
    if (SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(b))) {
      OnPadButton(instance, b, true);
    }
  }
  for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
    OnPadAxis(instance, a, SDL_GameControllerGetAxis(controller, static_cast<SDL_GameControllerAxis>(a)));
  }
  Log::Info("Input: gamepad " + std::to_string(id) + " '" + pad.name + "' connected");
}

// Pads that were refused or failed to open have no entry, and their removal is ignored. Erasing
// the entry frees its id for the next arrival and drops any press not yet polled.
void SdlInputBackend::OnPadRemoved(std::int32_t instanceId) {
  const auto found = pads_.find(instanceId);
  if (found == pads_.end()) return;
  Log::Info("Input: gamepad " + std::to_string(found->second.id) + " '" + found->second.name + "' disconnected");
  SDL_GameControllerClose(found->second.controller);
  pads_.erase(found);
}

void SdlInputBackend::OnPadButton(std::int32_t instanceId, int sdlButton, bool down) {
  const auto found = pads_.find(instanceId);
  const std::optional<PadButton> button = PadButtonFromSdl(sdlButton);
  if (found == pads_.end() || !button) return;
  const auto b = static_cast<std::size_t>(*button);
  // The state follows the button up and down, while pressed is set on the way down and left alone
  // on release. A tap that begins and ends between two frames therefore still reaches Poll.
  found->second.state.buttons[b] = down;
  if (down) found->second.pressed[b] = true;
}

void SdlInputBackend::OnPadAxis(std::int32_t instanceId, int sdlAxis, int value) {
  const auto found = pads_.find(instanceId);
  const std::optional<PadAxis> axis = PadAxisFromSdl(sdlAxis);
  if (found == pads_.end() || !axis) return;
  // SDL gives -32768..32767 for sticks and 0..32767 for triggers.
  found->second.state.axes[static_cast<std::size_t>(*axis)] =
      std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f);
}

// Sizes below 1 are raised to 1 because the mouse conversion divides by the window size, and a
// window may report 0.
void SdlInputBackend::SetWindowSize(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
  windowWidth_ = std::max(windowWidth, 1);
  windowHeight_ = std::max(windowHeight, 1);
  pixelWidth_ = std::max(pixelWidth, 1);
  pixelHeight_ = std::max(pixelHeight, 1);
}

// With a 720-row window on 1440 pixels, the scale is 2: row 0 gives (720 - 1 - 0) * 2 = 1438 and
// the last row, 719, gives 0.
glm::vec2 SdlInputBackend::MousePixels(int x, int y) const {
  // SDL counts rows from the top; the game counts pixels from the bottom left.
  const float sx = static_cast<float>(pixelWidth_) / static_cast<float>(windowWidth_);
  const float sy = static_cast<float>(pixelHeight_) / static_cast<float>(windowHeight_);
  return {static_cast<float>(x) * sx, static_cast<float>(windowHeight_ - 1 - y) * sy};
}

// SDL reports fingers as fractions of the window from its top left, so the window size plays no
// part: y = 0.25 on 1440 pixels gives 0.75 * 1440 = 1080.
glm::vec2 SdlInputBackend::FingerPixels(float x, float y) const {
  return {x * static_cast<float>(pixelWidth_), (1.0f - y) * static_cast<float>(pixelHeight_)};
}

void SdlInputBackend::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: quit_ = true; break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // A held key's repeats are not presses.
      if (event.key.repeat == 0) OnKey(event.key.keysym.scancode, event.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEMOTION: {
      // SDL's mouse copies of touches: the touches themselves are what the game reads.
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      const float sx = static_cast<float>(pixelWidth_) / static_cast<float>(windowWidth_);
      const float sy = static_cast<float>(pixelHeight_) / static_cast<float>(windowHeight_);
      // Movement is scaled like the position, and its vertical part is negated because SDL counts
      // downwards and the game upwards.
      OnMouseMotion(MousePixels(event.motion.x, event.motion.y),
                    {static_cast<float>(event.motion.xrel) * sx, static_cast<float>(-event.motion.yrel) * sy});
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID) break;
      OnMouseButton(event.button.button, event.type == SDL_MOUSEBUTTONDOWN,
                    MousePixels(event.button.x, event.button.y));
      break;
    case SDL_MOUSEWHEEL: {
      if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
      const float notches = event.wheel.preciseY;
      // SDL marks reversed scrolling as flipped; negating it gives both settings the same sign.
      // Fractions of a notch are kept and add up until Poll.
      wheel_ += event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches;
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL's touch copies of the mouse: the mouse-as-finger switch does that job here.
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      // The device id is part of the key because finger ids from two touch devices could coincide.
      const FingerTracker::Key key{event.tfinger.touchId, event.tfinger.fingerId};
      const glm::vec2 position = FingerPixels(event.tfinger.x, event.tfinger.y);
      if (event.type == SDL_FINGERDOWN)
        fingers_.Down(key, position);
      else if (event.type == SDL_FINGERMOTION)
        fingers_.Move(key, position);
      else
        fingers_.Up(key, position);
      break;
    }
    case SDL_JOYDEVICEADDED:
      // A game controller arrives as one too (and again below); any other joystick only here.
      if (padSubsystem_ && !SDL_IsGameController(event.jdevice.which)) {
        const char* name = SDL_JoystickNameForIndex(event.jdevice.which);
        Log::Info(std::string("Input: joystick '") + (name ? name : "?") + "' is not a known gamepad; not used");
      }
      break;
    case SDL_CONTROLLERDEVICEADDED: OnPadAdded(event.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: OnPadRemoved(event.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      OnPadButton(event.cbutton.which, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_CONTROLLERAXISMOTION: OnPadAxis(event.caxis.which, event.caxis.axis, event.caxis.value); break;
    case SDL_SENSORUPDATE:
      if (sensor_ && event.sensor.which == sensorId_) {
        // The orientation is read again for each reading, so a turned device is followed from its
        // next update.
        sensorAcceleration_ = AccelerationFromSensor({event.sensor.data[0], event.sensor.data[1], event.sensor.data[2]},
                                                     CurrentOrientation());
      }
      break;
    default: break;
  }
}

void SdlInputBackend::OnKey(int scancode, bool down) {
  // Runs before the KeyCode lookup because the keypad keys have no KeyCode and would be lost at
  // the early return. Keys are tracked even with tilt keys off, so one already held takes effect
  // as soon as they are switched on.
  for (const TiltKey& tilt : kTiltKeys) {
    if (tilt.scancode != scancode) continue;
    if (down)
      tiltScancodesHeld_.insert(scancode);
    else
      tiltScancodesHeld_.erase(scancode);
  }
  const std::optional<KeyCode> key = KeyFromSdlScancode(scancode);
  if (!key) return;
  // The switches belong to the engine; the game never sees them.
  if (*key == kMouseAsFingerSwitch || *key == kTiltKeysSwitch) {
    // The switch acts on the press alone. With repeats filtered out in HandleEvent, holding the
    // key down flips it once.
    if (!down) return;
    if (*key == kMouseAsFingerSwitch)
      SetMouseAsFinger(!mouseAsFinger_);
    else
      SetTiltKeys(!tiltKeys_);
    return;
  }
  // A press goes into both sets and a release leaves keysPressed_ alone, so a key tapped between
  // two frames is still there for the next Poll.
  if (down) {
    keysHeld_.insert(*key);
    keysPressed_.insert(*key);
  } else {
    keysHeld_.erase(*key);
  }
}

void SdlInputBackend::OnMouseButton(int sdlButton, bool down, glm::vec2 position) {
  mousePosition_ = position;
  const int button = ButtonIndex(sdlButton);
  if (button < 0) return;
  if (button == 0) {
    // Tested before the finger mode, so the release that ends an interrupted press is swallowed in
    // either mode and does not lift a touch or a button that is already gone.
    if (leftIgnoredUntilUp_) {
      if (!down) leftIgnoredUntilUp_ = false;
      return;
    }
    if (mouseAsFinger_) {
      if (down)
        fingers_.Down(kMouseFinger, position);
      else
        fingers_.Up(kMouseFinger, position);
      return;
    }
  }
  buttonsHeld_[button] = down;
  if (down) buttonsPressed_[button] = true;
}

void SdlInputBackend::OnMouseMotion(glm::vec2 position, glm::vec2 movement) {
  mousePosition_ = position;
  // Several motions can arrive in one frame, so they are summed: moves of 3 and 4 pixels reach the
  // game as 7.
  mouseMovement_ += movement;
  if (mouseAsFinger_) fingers_.Move(kMouseFinger, position);
}

void SdlInputBackend::SetMouseAsFinger(bool on) {
  if (on == mouseAsFinger_) return;
  // The coming release will be swallowed, so the button has to be let go here or it would stay
  // held. A press not yet polled remains in buttonsPressed_ and is still reported once.
  if (on && buttonsHeld_[0]) {
    buttonsHeld_[0] = false;
    leftIgnoredUntilUp_ = true;
  }
  // Here the touch is ended by Cancel rather than Up, since the user has not lifted the button.
  if (!on && fingers_.IsDown(kMouseFinger)) {
    fingers_.Cancel(kMouseFinger);
    leftIgnoredUntilUp_ = true;
  }
  mouseAsFinger_ = on;
  Log::Info(on ? "Input: the mouse is one finger (left button touches)" : "Input: the mouse is a mouse again");
}

// Held tilt keys are not forgotten here, so a key that is down during the switch starts tipping at
// the next Poll.
void SdlInputBackend::SetTiltKeys(bool on) {
  if (on == tiltKeys_) return;
  tiltKeys_ = on;
  virtualTilt_.Level();
  Log::Info(on ? "Input: tilt keys on (keypad 8 4 6 2 or T F G H tip the device)" : "Input: tilt keys off");
}

void SdlInputBackend::Poll(RawInput& raw, int /*frame*/, double time) {
  // A negative lastPollTime_ marks the first call, which counts as no time passed; so does a clock
  // that went backwards. Polls at 2.0 and 2.5 give 0.5 seconds.
  const float seconds = lastPollTime_ < 0.0 ? 0.0f : static_cast<float>(std::max(time - lastPollTime_, 0.0));
  // Kept up to date with tilt keys off as well, so switching them on does not hand the virtual
  // tilt one long step.
  lastPollTime_ = time;

  raw.keys = keysHeld_;
  raw.keys.insert(keysPressed_.begin(), keysPressed_.end());
  keysPressed_.clear();
  if (tiltKeys_) {
    // Removed from the frame's copy alone: a letter still held when the tilt keys go off shows up
    // in the game again.
    for (KeyCode letter : kTiltLetters) raw.keys.erase(letter);
  }
  for (int b = 0; b < RawInput::kMouseButtons; ++b) raw.mouseButtons[b] = buttonsHeld_[b] || buttonsPressed_[b];
  buttonsPressed_ = {};

  raw.mousePosition = mousePosition_;
  raw.mouseDelta = mouseMovement_;
  raw.wheel = wheel_;
  // Movement and wheel are amounts per frame; left uncleared, they would be reported again next
  // frame. The position persists.
  mouseMovement_ = {0.0f, 0.0f};
  wheel_ = 0.0f;

  fingers_.TakeFrame(raw.touches);

  // Rebuilt each frame so that a removed pad disappears. The game's key is the small id, not SDL's
  // instance id.
  raw.pads.clear();
  for (auto& [instance, pad] : pads_) {
    RawInput::Pad& out = raw.pads[pad.id];
    out = pad.state;
    // Joins the buttons held now with those pressed since the last frame, which are then cleared;
    // axes carry just their latest value.
    for (std::size_t b = 0; b < kPadButtonCount; ++b) out.buttons[b] = out.buttons[b] || pad.pressed[b];
    pad.pressed = {};
  }

  if (tiltKeys_) {
    // Any key of a direction tips that way; opposite directions cancel out.
    bool right = false, left = false, top = false, bottom = false;
    // With keypad 6 and H both held, right is simply true and sideways is 1, not 2. Adding F sets
    // left as well, and 1 - 1 gives 0.
    for (const TiltKey& tilt : kTiltKeys) {
      if (!tiltScancodesHeld_.contains(tilt.scancode)) continue;
      right |= tilt.sideways > 0;
      left |= tilt.sideways < 0;
      top |= tilt.forwards > 0;
      bottom |= tilt.forwards < 0;
    }
    const int sideways = static_cast<int>(right) - static_cast<int>(left);
    const int forwards = static_cast<int>(top) - static_cast<int>(bottom);
    virtualTilt_.Update(seconds, sideways, forwards);
    raw.acceleration = virtualTilt_.acceleration();
  } else {
#if defined(__EMSCRIPTEN__)
    if (const auto reading = WebMotion::Acceleration()) sensorAcceleration_ = *reading;
#endif
    raw.acceleration = sensorAcceleration_;
  }

  // Nothing resets quit_, so once SDL asks to quit, each later Poll repeats the request.
  raw.quitRequested = quit_;
}

}  // namespace engine
