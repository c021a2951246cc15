#include "SdlRig.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using test::SdlRig;

// A game controller that SDL drives as if it were plugged in: the backend finds it through the
// controller database and the hot-plug events, as it finds a real one.
class VirtualPad {
 public:
  // A game controller, or with `gamepad` false a two-button stick that no database maps.
  explicit VirtualPad(bool gamepad = true) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = static_cast<Uint16>(gamepad ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_FLIGHT_STICK);
    desc.naxes = gamepad ? SDL_CONTROLLER_AXIS_MAX : 2;
    desc.nbuttons = gamepad ? SDL_CONTROLLER_BUTTON_MAX : 2;
    desc.name = gamepad ? "Virtual pad" : "Virtual flight stick";
    index_ = SDL_JoystickAttachVirtualEx(&desc);
    if (index_ < 0) return;
    joystick_ = SDL_JoystickOpen(index_);
  }
  ~VirtualPad() { Detach(); }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool attached() const { return joystick_ != nullptr; }
  void Button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED);
  }
  void Axis(SDL_GameControllerAxis axis, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick_, axis, value); }
  void Detach() {
    if (!joystick_) return;
    const SDL_JoystickID instance = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == instance) SDL_JoystickDetachVirtual(i);
    }
  }

 private:
  int index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

constexpr const char* kNoGamepads = "no game controllers here (Node.js has no Gamepad API)";

// The events SDL makes of the virtual pad's changes are pumped into the queue first.
const InputState& PumpedFrame(SdlRig& rig) {
  SDL_PumpEvents();
  return rig.Frame();
}

// Plugged in, pressed, deflected and pulled out, through SDL's game controller API end to end.
TEST(SdlGamepad, AVirtualPadIsSeenFromPlugToUnplug) {
  LogCapture log;
  SdlRig rig;
  if (!rig.backend->readsGamepads()) GTEST_SKIP() << kNoGamepads;
  VirtualPad pad;
  if (!pad.attached()) GTEST_SKIP() << "this SDL has no virtual joysticks: " << SDL_GetError();

  EXPECT_EQ(PumpedFrame(rig).padCount(), 1);
  EXPECT_TRUE(log.Contains("Input: gamepad 0 '")) << log.text();
  EXPECT_TRUE(log.Contains("' connected")) << log.text();
  EXPECT_FALSE(Input::padUsedLast());

  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 3000);  // rest jitter, inside the dead zone
  PumpedFrame(rig);
  EXPECT_FLOAT_EQ(Input::GetPadAxis(PadAxis::LeftY), 0.0f);
  EXPECT_FALSE(Input::padUsedLast());

  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  PumpedFrame(rig);
  EXPECT_TRUE(Input::GetPadButton(PadButton::A));
  EXPECT_TRUE(Input::GetPadButtonDown(PadButton::A));
  EXPECT_FALSE(Input::GetPadButton(PadButton::B));
  EXPECT_FLOAT_EQ(Input::GetPadAxis(PadAxis::LeftX), 1.0f);
  EXPECT_FLOAT_EQ(Input::GetPadAxis(PadAxis::LeftY), 0.0f);
  EXPECT_FLOAT_EQ(Input::GetPadAxis(PadAxis::RightTrigger), 1.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
  EXPECT_TRUE(Input::padUsedLast());

  // Pressed and let go between two frames: held for one frame, as with keys.
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  SDL_PumpEvents();
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
  PumpedFrame(rig);
  EXPECT_TRUE(Input::GetPadButtonDown(PadButton::DpDown));
  EXPECT_FALSE(Input::GetPadButtonDown(PadButton::A));
  PumpedFrame(rig);
  EXPECT_TRUE(Input::GetPadButtonUp(PadButton::DpDown));

  pad.Detach();
  const InputState& gone = PumpedFrame(rig);
  EXPECT_EQ(gone.padCount(), 0);
  EXPECT_TRUE(Input::GetPadButtonUp(PadButton::A));
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_TRUE(log.Contains("' disconnected")) << log.text();
}

// Two pads at once get ids 0 and 1; pulling out the first frees 0 for the next one, and what
// the second holds stays held.
TEST(SdlGamepad, SeveralPadsKeepTheirOwnIds) {
  LogCapture log;
  SdlRig rig;
  if (!rig.backend->readsGamepads()) GTEST_SKIP() << kNoGamepads;
  VirtualPad first;
  if (!first.attached()) GTEST_SKIP() << "this SDL has no virtual joysticks: " << SDL_GetError();
  VirtualPad second;
  ASSERT_TRUE(second.attached());
  EXPECT_EQ(PumpedFrame(rig).padCount(), 2);
  EXPECT_TRUE(log.Contains("Input: gamepad 1 '"));

  second.Button(SDL_CONTROLLER_BUTTON_B, true);
  first.Axis(SDL_CONTROLLER_AXIS_RIGHTX, -32768);
  PumpedFrame(rig);
  EXPECT_TRUE(Input::GetPadButton(PadButton::B));
  EXPECT_FLOAT_EQ(Input::GetPadAxis(PadAxis::RightX), -1.0f);

  first.Detach();
  EXPECT_EQ(PumpedFrame(rig).padCount(), 1);
  EXPECT_TRUE(Input::GetPadButton(PadButton::B));
  EXPECT_FLOAT_EQ(Input::GetPadAxis(PadAxis::RightX), 0.0f);

  VirtualPad third;
  ASSERT_TRUE(third.attached());
  EXPECT_EQ(PumpedFrame(rig).padCount(), 2);
  EXPECT_EQ(log.text().find("Input: gamepad 2 '"), std::string::npos) << log.text();
}

// A joystick SDL cannot map to a game controller is logged by name and gives the game nothing.
TEST(SdlGamepad, AJoystickThatIsNoGamepadIsLoggedAndNotUsed) {
  LogCapture log;
  SdlRig rig;
  if (!rig.backend->readsGamepads()) GTEST_SKIP() << kNoGamepads;
  VirtualPad stick(false);
  if (!stick.attached()) GTEST_SKIP() << "this SDL has no virtual joysticks: " << SDL_GetError();
  stick.Button(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_EQ(PumpedFrame(rig).padCount(), 0);
  EXPECT_FALSE(Input::GetPadButton(PadButton::A));
  EXPECT_TRUE(log.Contains("Input: joystick 'Virtual flight stick' is not a known gamepad; not used")) << log.text();
}

}  // namespace
}  // namespace engine
