#include "SdlRig.h"

#include "engine/input/Input.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using test::Button;
using test::Finger;
using test::Key;
using test::Motion;
using test::SdlRig;

struct Seen {
  int id;
  TouchPhase phase;
  glm::vec2 position;
  glm::vec2 delta;
};

void ExpectTouches(const std::vector<Seen>& expected) {
  ASSERT_EQ(Input::touchCount(), static_cast<int>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    const Touch t = Input::GetTouch(static_cast<int>(i));
    EXPECT_EQ(t.fingerId, expected[i].id) << "index " << i;
    EXPECT_EQ(t.phase, expected[i].phase) << "index " << i;
    EXPECT_NEAR(t.position.x, expected[i].position.x, 1e-3f) << "index " << i;
    EXPECT_NEAR(t.position.y, expected[i].position.y, 1e-3f) << "index " << i;
    EXPECT_NEAR(t.deltaPosition.x, expected[i].delta.x, 1e-3f) << "index " << i;
    EXPECT_NEAR(t.deltaPosition.y, expected[i].delta.y, 1e-3f) << "index " << i;
  }
}

// SDL's fingers on an 800 × 600 window as touches: normalised top-left coordinates become pixels
// from the bottom left; SDL's large finger numbers become the lowest free ids; phases and
// movement per frame; an ended finger is listed once; a tap between two frames is seen as began
// where it went down and ended where it lifted.
TEST(SdlTouch, FingersFrameByFrame) {
  SdlRig rig;
  using P = TouchPhase;
  const struct {
    std::vector<SDL_Event> events;
    std::vector<Seen> touches;
  } frames[] = {
      {{Finger(SDL_FINGERDOWN, 7001, 0.5f, 0.25f)}, {{0, P::Began, {400, 450}, {0, 0}}}},
      {{Finger(SDL_FINGERMOTION, 7001, 0.55f, 0.25f)}, {{0, P::Moved, {440, 450}, {40, 0}}}},
      // A second down for a finger that is down is no new touch.
      {{Finger(SDL_FINGERDOWN, 7001, 0.55f, 0.25f)}, {{0, P::Stationary, {440, 450}, {0, 0}}}},
      {{Finger(SDL_FINGERMOTION, 7001, 0.55f, 0.25f), Finger(SDL_FINGERDOWN, 7002, 0.25f, 0.5f)},
       {{0, P::Stationary, {440, 450}, {0, 0}}, {1, P::Began, {200, 300}, {0, 0}}}},
      {{Finger(SDL_FINGERUP, 7001, 0.6f, 0.25f), Finger(SDL_FINGERMOTION, 7002, 0.25f, 0.75f)},
       {{0, P::Ended, {480, 450}, {40, 0}}, {1, P::Moved, {200, 150}, {0, -150}}}},
      // Id 0 ended in the last frame: not yet free.
      {{Finger(SDL_FINGERDOWN, 7003, 0.0f, 0.0f)},
       {{1, P::Stationary, {200, 150}, {0, 0}}, {2, P::Began, {0, 600}, {0, 0}}}},
      {{Finger(SDL_FINGERUP, 7002, 0.25f, 0.75f), Finger(SDL_FINGERUP, 7003, 0.0f, 0.0f)},
       {{1, P::Ended, {200, 150}, {0, 0}}, {2, P::Ended, {0, 600}, {0, 0}}}},
      {{}, {}},
      {{Finger(SDL_FINGERDOWN, 7004, 0.1f, 0.1f), Finger(SDL_FINGERMOTION, 7004, 0.2f, 0.1f),
        Finger(SDL_FINGERUP, 7004, 0.2f, 0.1f), Finger(SDL_FINGERDOWN, 7004, 0.5f, 0.5f)},
       {{0, P::Began, {80, 540}, {0, 0}}, {1, P::Began, {400, 300}, {0, 0}}}},
      {{}, {{0, P::Ended, {160, 540}, {80, 0}}, {1, P::Stationary, {400, 300}, {0, 0}}}},
      {{Finger(SDL_FINGERMOTION, 9999, 0.3f, 0.3f), Finger(SDL_FINGERUP, 9999, 0.3f, 0.3f)},
       {{1, P::Stationary, {400, 300}, {0, 0}}}},
      {{Finger(SDL_FINGERDOWN, 7005, 0.3f, 0.3f, SDL_MOUSE_TOUCHID), Finger(SDL_FINGERUP, 7004, 0.5f, 0.5f)},
       {{1, P::Ended, {400, 300}, {0, 0}}}},
      {{}, {}},
  };
  int n = 0;
  for (const auto& f : frames) {
    SCOPED_TRACE("frame " + std::to_string(++n));
    rig.Frame(f.events);
    ExpectTouches(f.touches);
  }
}

// Mouse as one finger (F6): the left button presses, drags and lifts touch 0 and is no mouse
// button while it does; the right button and the pointer stay the mouse's. Switching while the
// left button is held cancels what it was doing, and the button then waits for its release.
TEST(SdlTouch, MouseAsOneFingerFrameByFrame) {
  SdlRig rig;
  ASSERT_FALSE(rig.backend->mouseAsFinger()) << "off at the start";
  using P = TouchPhase;
  const SDL_Event f6Down = Key(SDL_SCANCODE_F6, true);
  const SDL_Event f6Up = Key(SDL_SCANCODE_F6, false);
  const struct {
    std::vector<SDL_Event> events;
    std::vector<Seen> touches;
    bool left, leftDown, leftUp, right;
    float mouseX;
  } frames[] = {
      {{Button(SDL_BUTTON_LEFT, true, 100, 100)}, {}, 1, 1, 0, 0, 0.0f},
      {{Button(SDL_BUTTON_LEFT, false, 100, 100)}, {}, 0, 0, 1, 0, 0.0f},
      {{f6Down, f6Up}, {}, 0, 0, 0, 0, 0.0f},
      {{Button(SDL_BUTTON_LEFT, true, 100, 100)}, {{0, P::Began, {100, 499}, {0, 0}}}, 0, 0, 0, 0, 0.0f},
      {{Motion(110, 100, 10, 0)}, {{0, P::Moved, {110, 499}, {10, 0}}}, 0, 0, 0, 0, 1.0f},
      {{Button(SDL_BUTTON_RIGHT, true, 110, 100)}, {{0, P::Stationary, {110, 499}, {0, 0}}}, 0, 0, 0, 1, 0.0f},
      {{Button(SDL_BUTTON_LEFT, false, 112, 100), Button(SDL_BUTTON_RIGHT, false, 112, 100)},
       {{0, P::Ended, {112, 499}, {2, 0}}},
       0,
       0,
       0,
       0,
       0.0f},
      {{}, {}, 0, 0, 0, 0, 0.0f},
      // Switched off in the middle of a press: the touch is cancelled; the release does nothing.
      {{Button(SDL_BUTTON_LEFT, true, 50, 50)}, {{0, P::Began, {50, 549}, {0, 0}}}, 0, 0, 0, 0, 0.0f},
      {{f6Down, Motion(60, 50, 10, 0)}, {{0, P::Canceled, {50, 549}, {0, 0}}}, 0, 0, 0, 0, 1.0f},
      {{f6Up, Button(SDL_BUTTON_LEFT, false, 60, 50)}, {}, 0, 0, 0, 0, 0.0f},
      {{Button(SDL_BUTTON_LEFT, true, 60, 50)}, {}, 1, 1, 0, 0, 0.0f},
      // Switched on in the middle of a press: the button is let go; the release does nothing.
      {{f6Down}, {}, 0, 0, 1, 0, 0.0f},
      {{Motion(70, 50, 10, 0), Button(SDL_BUTTON_LEFT, false, 70, 50)}, {}, 0, 0, 0, 0, 1.0f},
      {{Button(SDL_BUTTON_LEFT, true, 70, 50)}, {{0, P::Began, {70, 549}, {0, 0}}}, 0, 0, 0, 0, 0.0f},
  };
  int n = 0;
  for (const auto& f : frames) {
    SCOPED_TRACE("frame " + std::to_string(++n));
    const InputState& s = rig.Frame(f.events);
    ExpectTouches(f.touches);
    EXPECT_EQ(Input::GetMouseButton(0), f.left);
    EXPECT_EQ(Input::GetMouseButtonDown(0), f.leftDown);
    EXPECT_EQ(Input::GetMouseButtonUp(0), f.leftUp);
    EXPECT_EQ(Input::GetMouseButton(1), f.right);
    EXPECT_NEAR(s.GetAxis("Mouse X"), f.mouseX, 1e-5f);
    EXPECT_FALSE(Input::GetKey(KeyCode::F6)) << "the switch is the engine's, not the game's";
  }
  EXPECT_TRUE(rig.backend->mouseAsFinger());
}

}  // namespace
}  // namespace engine
