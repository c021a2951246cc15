#include "SdlRig.h"

#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using test::Button;
using test::Key;
using test::Motion;
using test::SdlRig;
using test::Wheel;

// Held keys and their edges frame by frame, with the "Vertical" ramp that W drives; a repeat is
// no press, and a press and release between two frames is held for one frame.
TEST(SdlKeyboard, KeysFrameByFrame) {
  SdlRig rig;
  const struct {
    std::vector<SDL_Event> events;
    bool w, wDown, wUp;
    float vertical;
    bool esc, escDown, escUp;
  } frames[] = {
      {{Key(SDL_SCANCODE_W, true)}, 1, 1, 0, 0.05f, 0, 0, 0},
      {{Key(SDL_SCANCODE_W, true, true)}, 1, 0, 0, 0.10f, 0, 0, 0},
      {{Key(SDL_SCANCODE_W, true, true), Key(SDL_SCANCODE_W, true, true)}, 1, 0, 0, 0.15f, 0, 0, 0},
      {{Key(SDL_SCANCODE_W, false)}, 0, 0, 1, 0.10f, 0, 0, 0},
      {{Key(SDL_SCANCODE_ESCAPE, true), Key(SDL_SCANCODE_ESCAPE, false)}, 0, 0, 0, 0.05f, 1, 1, 0},
      {{}, 0, 0, 0, 0.0f, 0, 0, 1},
      {{Key(SDL_SCANCODE_ESCAPE, true), Key(SDL_SCANCODE_ESCAPE, true, true)}, 0, 0, 0, 0.0f, 1, 1, 0},
      {{Key(SDL_SCANCODE_ESCAPE, false), Key(SDL_SCANCODE_ESCAPE, true)}, 0, 0, 0, 0.0f, 1, 0, 0},
      {{}, 0, 0, 0, 0.0f, 1, 0, 0},
  };
  int n = 0;
  for (const auto& f : frames) {
    SCOPED_TRACE("frame " + std::to_string(++n));
    rig.Frame(f.events);
    // What the game's components read.
    EXPECT_EQ(Input::GetKey(KeyCode::W), f.w);
    EXPECT_EQ(Input::GetKeyDown(KeyCode::W), f.wDown);
    EXPECT_EQ(Input::GetKeyUp(KeyCode::W), f.wUp);
    EXPECT_NEAR(Input::GetAxis("Vertical"), f.vertical, 1e-5f);
    EXPECT_EQ(Input::GetKey(KeyCode::Escape), f.esc);
    EXPECT_EQ(Input::GetKeyDown(KeyCode::Escape), f.escDown);
    EXPECT_EQ(Input::GetKeyUp(KeyCode::Escape), f.escUp);
  }
}

// Each scancode is exactly its key, and the ends of the letter, digit and function-key runs land
// on the right codes; keys the game has no code for are not seen at all.
TEST(SdlKeyboard, ScancodesBecomeTheirKeysAndNoOther) {
  SdlRig rig;
  const struct {
    SDL_Scancode scancode;
    KeyCode key;
  } cases[] = {
      {SDL_SCANCODE_A, KeyCode::A},
      {SDL_SCANCODE_Z, KeyCode::Z},
      {SDL_SCANCODE_U, KeyCode::U},
      {SDL_SCANCODE_1, KeyCode::Digit1},
      {SDL_SCANCODE_9, KeyCode::Digit9},
      {SDL_SCANCODE_0, KeyCode::Digit0},
      {SDL_SCANCODE_F1, KeyCode::F1},
      {SDL_SCANCODE_F12, KeyCode::F12},
      {SDL_SCANCODE_ESCAPE, KeyCode::Escape},
      {SDL_SCANCODE_SPACE, KeyCode::Space},
      {SDL_SCANCODE_RETURN, KeyCode::Return},
      {SDL_SCANCODE_PAGEDOWN, KeyCode::PageDown},
      {SDL_SCANCODE_UP, KeyCode::UpArrow},
      {SDL_SCANCODE_LEFT, KeyCode::LeftArrow},
      {SDL_SCANCODE_RSHIFT, KeyCode::RightShift},
      {SDL_SCANCODE_LCTRL, KeyCode::LeftControl},
      {SDL_SCANCODE_RALT, KeyCode::RightAlt},
      {SDL_SCANCODE_MINUS, KeyCode::Minus},
      {SDL_SCANCODE_SLASH, KeyCode::Slash},
      {SDL_SCANCODE_PERIOD, KeyCode::Period},
  };
  auto heldKeys = [] {
    std::vector<KeyCode> held;
    for (int k = static_cast<int>(KeyCode::A); k <= static_cast<int>(KeyCode::Slash); ++k) {
      if (Input::GetKey(static_cast<KeyCode>(k))) held.push_back(static_cast<KeyCode>(k));
    }
    return held;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(KeyName(c.key)));
    rig.Frame({Key(c.scancode, true)});
    EXPECT_EQ(heldKeys(), std::vector<KeyCode>{c.key});
    EXPECT_TRUE(Input::GetKeyDown(c.key));
    rig.Frame({Key(c.scancode, false)});
    EXPECT_TRUE(Input::GetKeyUp(c.key));
    EXPECT_TRUE(heldKeys().empty());
  }
  for (SDL_Scancode unknown : {SDL_SCANCODE_CAPSLOCK, SDL_SCANCODE_KP_8, SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_F13}) {
    rig.Frame({Key(unknown, true)});
    EXPECT_TRUE(heldKeys().empty()) << SDL_GetScancodeName(unknown);
  }
}

// The pointer in pixels from the bottom left of an 800 × 600 window, its movement summed over the
// frame (+ up), and buttons 0 left, 1 right, 2 middle with a quick click held for one frame.
// SDL's mouse copies of touches change nothing.
TEST(SdlMouse, PositionMovementAndButtonsFrameByFrame) {
  SdlRig rig;
  using B = std::array<bool, 3>;
  const struct {
    std::vector<SDL_Event> events;
    glm::vec2 position;
    float mouseX, mouseY;
    B held, down, up;
  } frames[] = {
      {{Motion(10, 20, 10, 20)}, {10, 579}, 1.0f, -2.0f, {}, {}, {}},
      {{Motion(15, 20, 5, 0), Motion(25, 10, 10, -10)}, {25, 589}, 1.5f, 1.0f, {}, {}, {}},
      {{}, {25, 589}, 0.0f, 0.0f, {}, {}, {}},
      {{Motion(0, 599, -25, 589)}, {0, 0}, -2.5f, -58.9f, {}, {}, {}},
      {{Button(SDL_BUTTON_LEFT, true, 30, 40)}, {30, 559}, 0.0f, 0.0f, {1, 0, 0}, {1, 0, 0}, {}},
      {{Button(SDL_BUTTON_RIGHT, true, 30, 40), Button(SDL_BUTTON_RIGHT, false, 30, 40)},
       {30, 559},
       0.0f,
       0.0f,
       {1, 1, 0},
       {0, 1, 0},
       {}},
      {{Button(SDL_BUTTON_LEFT, false, 31, 40)}, {31, 559}, 0.0f, 0.0f, {}, {}, {1, 1, 0}},
      {{Button(SDL_BUTTON_MIDDLE, true, 31, 40), Button(SDL_BUTTON_X1, true, 31, 40)},
       {31, 559},
       0.0f,
       0.0f,
       {0, 0, 1},
       {0, 0, 1},
       {}},
      {{Motion(400, 300, 369, 260, SDL_TOUCH_MOUSEID), Button(SDL_BUTTON_LEFT, true, 400, 300, SDL_TOUCH_MOUSEID)},
       {31, 559},
       0.0f,
       0.0f,
       {0, 0, 1},
       {},
       {}},
  };
  int n = 0;
  for (const auto& f : frames) {
    SCOPED_TRACE("frame " + std::to_string(++n));
    const InputState& s = rig.Frame(f.events);
    EXPECT_EQ(Input::mousePosition(), glm::vec3(f.position, 0.0f));
    EXPECT_NEAR(s.GetAxis("Mouse X"), f.mouseX, 1e-5f);
    EXPECT_NEAR(s.GetAxis("Mouse Y"), f.mouseY, 1e-5f);
    for (int b = 0; b < 3; ++b) {
      EXPECT_EQ(Input::GetMouseButton(b), f.held[b]) << "button " << b;
      EXPECT_EQ(Input::GetMouseButtonDown(b), f.down[b]) << "button " << b;
      EXPECT_EQ(Input::GetMouseButtonUp(b), f.up[b]) << "button " << b;
    }
  }
}

// On a high-density display SDL's window coordinates are scaled to the pixels the game uses;
// fingers, which SDL gives relative to the window, land on the same pixels.
TEST(SdlMouse, WindowCoordinatesScaleToPixels) {
  SdlRig rig;
  rig.backend->SetWindowSize(400, 300, 800, 600);
  const InputState& s = rig.Frame({Motion(10, 20, 4, -2), test::Finger(SDL_FINGERDOWN, 1, 0.25f, 0.75f)});
  EXPECT_EQ(s.mousePosition(), glm::vec3(20, 558, 0));
  EXPECT_EQ(s.mouseDelta(), glm::vec2(8, 4));
  ASSERT_EQ(s.touchCount(), 1);
  EXPECT_EQ(s.GetTouch(0).position, glm::vec2(200, 150));
}

TEST(SdlMouse, WheelNotchesOfTheFrame) {
  const struct {
    const char* name;
    std::vector<SDL_Event> events;
    float scroll;
  } cases[] = {
      {"one notch away", {Wheel(1)}, 0.1f},
      {"several add up", {Wheel(1), Wheel(2)}, 0.3f},
      {"half a notch towards the user", {Wheel(-0.5f)}, -0.05f},
      {"flipped direction", {Wheel(1, true)}, -0.1f},
      {"from a touch", {Wheel(1, false, SDL_TOUCH_MOUSEID)}, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SdlRig rig;
    EXPECT_NEAR(rig.Frame(c.events).GetAxis("Mouse ScrollWheel"), c.scroll, 1e-6f);
    EXPECT_EQ(rig.Frame().GetAxis("Mouse ScrollWheel"), 0.0f) << "the next frame scrolls no more";
  }
}

TEST(SdlWindow, QuitEventAsksTheWorldToQuit) {
  SdlRig rig;
  rig.Frame({Key(SDL_SCANCODE_Q, true)});
  EXPECT_FALSE(Input::quitRequested());
  EXPECT_FALSE(rig.world.quitRequested());
  rig.Frame({test::Quit()});
  EXPECT_TRUE(Input::quitRequested());
  EXPECT_TRUE(rig.world.quitRequested());
  EXPECT_TRUE(rig.Frame().quitRequested()) << "a request to quit is not withdrawn";
}

}  // namespace
}  // namespace engine
