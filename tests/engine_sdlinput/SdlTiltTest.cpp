#include "SdlRig.h"

#include "engine/input/Input.h"
#include "engine/input/RawInput.h"
#include "engine/input/SensorAxes.h"

#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace engine {
namespace {

using test::Key;
using test::SdlRig;

// What a device tipped by `roll` degrees (right edge down) and `pitch` degrees (top edge down)
// reads: gravity in device axes.
glm::vec3 Tipped(float roll, float pitch) {
  const float r = glm::radians(roll);
  const float p = glm::radians(pitch);
  return {std::sin(r) * std::cos(p), std::sin(p), -std::cos(r) * std::cos(p)};
}

void ExpectAcceleration(glm::vec3 expected) {
  const glm::vec3 a = Input::acceleration();
  EXPECT_NEAR(a.x, expected.x, 1e-4f);
  EXPECT_NEAR(a.y, expected.y, 1e-4f);
  EXPECT_NEAR(a.z, expected.z, 1e-4f);
}

// Tilt keys are off at the start: the keypad does nothing and the desktop lies flat. Switched on
// (F7), holding keypad 6 tips the right edge down at 90 degrees a second (1.5 per frame of 1/60 s)
// up to 45, and letting go levels it at the same rate; F7 again and it lies flat at once.
TEST(SdlTilt, TiltKeysTipAVirtualDeviceSmoothly) {
  SdlRig rig;
  ASSERT_FALSE(rig.backend->tiltKeys());
  rig.Frame({Key(SDL_SCANCODE_KP_6, true)});
  for (int f = 0; f < 5; ++f) {
    rig.Frame();
    EXPECT_EQ(Input::acceleration(), RawInput::kRestingAcceleration);
  }
  // A held switch's repeats do not flip it again.
  rig.Frame({Key(SDL_SCANCODE_F7, true), Key(SDL_SCANCODE_F7, true, true), Key(SDL_SCANCODE_F7, false)});
  ASSERT_TRUE(rig.backend->tiltKeys());
  float roll = 1.5f;  // the frame that switched on already tipped it by one step
  ExpectAcceleration(Tipped(roll, 0));
  for (int f = 0; f < 40; ++f) {
    SCOPED_TRACE("held frame " + std::to_string(f));
    rig.Frame();
    roll = std::min(roll + 1.5f, 45.0f);
    ExpectAcceleration(Tipped(roll, 0));
    EXPECT_NEAR(glm::length(Input::acceleration()), 1.0f, 1e-5f);
  }
  EXPECT_FLOAT_EQ(roll, 45.0f);
  rig.Frame({Key(SDL_SCANCODE_KP_6, false)});
  for (int f = 0; f < 35; ++f) {
    SCOPED_TRACE("released frame " + std::to_string(f));
    roll = std::max(roll - 1.5f, 0.0f);
    ExpectAcceleration(Tipped(roll, 0));
    rig.Frame();
  }
  ExpectAcceleration(RawInput::kRestingAcceleration);

  rig.Frame({Key(SDL_SCANCODE_KP_8, true)});
  rig.Frame();
  EXPECT_GT(Input::acceleration().y, 0.0f);
  rig.Frame({Key(SDL_SCANCODE_F7, true)});
  EXPECT_EQ(Input::acceleration(), RawInput::kRestingAcceleration);
  EXPECT_FALSE(Input::GetKey(KeyCode::F7)) << "the switch is the engine's, not the game's";
}

// Each direction's keys, alone and together, held for 10 frames after the switch: opposite
// directions cancel, two keys for one direction tip no faster, and the letters are the
// device's while the tilt keys are on (the game does not see them).
TEST(SdlTilt, DirectionsOfTheTiltKeys) {
  const struct {
    const char* name;
    std::vector<SDL_Scancode> keys;
    float roll, pitch;
  } cases[] = {
      {"keypad 8: top edge down", {SDL_SCANCODE_KP_8}, 0, 15},
      {"keypad 2: bottom edge down", {SDL_SCANCODE_KP_2}, 0, -15},
      {"keypad 4: left edge down", {SDL_SCANCODE_KP_4}, -15, 0},
      {"keypad 6: right edge down", {SDL_SCANCODE_KP_6}, 15, 0},
      {"T", {SDL_SCANCODE_T}, 0, 15},
      {"G", {SDL_SCANCODE_G}, 0, -15},
      {"F", {SDL_SCANCODE_F}, -15, 0},
      {"H", {SDL_SCANCODE_H}, 15, 0},
      {"keypad 8 and T", {SDL_SCANCODE_KP_8, SDL_SCANCODE_T}, 0, 15},
      {"left and right", {SDL_SCANCODE_KP_4, SDL_SCANCODE_KP_6}, 0, 0},
      {"left, right and F", {SDL_SCANCODE_KP_4, SDL_SCANCODE_KP_6, SDL_SCANCODE_F}, 0, 0},
      {"left and top", {SDL_SCANCODE_F, SDL_SCANCODE_KP_8}, -15, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SdlRig rig;
    rig.backend->SetTiltKeys(true);
    rig.Frame();
    std::vector<SDL_Event> presses;
    for (SDL_Scancode key : c.keys) presses.push_back(Key(key, true));
    for (int f = 0; f < 10; ++f) rig.Frame(f == 0 ? presses : std::vector<SDL_Event>{});
    ExpectAcceleration(Tipped(c.roll, c.pitch));
    for (KeyCode letter : {KeyCode::T, KeyCode::G, KeyCode::F, KeyCode::H}) EXPECT_FALSE(Input::GetKey(letter));
  }
}

TEST(SdlTilt, TiltLettersAreOrdinaryKeysWhileTheTiltKeysAreOff) {
  SdlRig rig;
  rig.Frame({Key(SDL_SCANCODE_T, true)});
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::T));
  rig.backend->SetTiltKeys(true);
  rig.Frame();
  EXPECT_FALSE(Input::GetKey(KeyCode::T));
  rig.backend->SetTiltKeys(false);
  rig.Frame();
  EXPECT_TRUE(Input::GetKey(KeyCode::T));
  EXPECT_EQ(Input::acceleration(), RawInput::kRestingAcceleration);
}

// SDL's accelerometer reads m/s² in the device's natural axes, pushing away from the ground; the
// game reads gravity in g along the axes of the picture, whichever way the screen is turned.
TEST(SdlTilt, SensorReadingsInTheAxesOfThePicture) {
  using O = ScreenOrientation;
  constexpr float g = 9.80665f;
  const struct {
    const char* name;
    glm::vec3 sensor;
    O orientation;
    glm::vec3 expected;
  } cases[] = {
      {"flat, screen up", {0, 0, g}, O::Portrait, {0, 0, -1}},
      {"flat, screen up, landscape", {0, 0, g}, O::Landscape, {0, 0, -1}},
      {"face down", {0, 0, -g}, O::Portrait, {0, 0, 1}},
      {"upright", {0, g, 0}, O::Portrait, {0, -1, 0}},
      {"upright, right side up", {g, 0, 0}, O::Landscape, {0, -1, 0}},
      {"upright, left side up", {-g, 0, 0}, O::LandscapeFlipped, {0, -1, 0}},
      {"upright, upside down", {0, -g, 0}, O::PortraitFlipped, {0, -1, 0}},
      {"picture's right edge down", {-g, 0, 0}, O::Portrait, {1, 0, 0}},
      {"picture's right edge down, right side up", {0, g, 0}, O::Landscape, {1, 0, 0}},
      {"picture's right edge down, left side up", {0, -g, 0}, O::LandscapeFlipped, {1, 0, 0}},
      {"picture's right edge down, upside down", {g, 0, 0}, O::PortraitFlipped, {1, 0, 0}},
      {"half a g sideways", {0.5f * g, 0, 0}, O::Portrait, {-0.5f, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const glm::vec3 a = AccelerationFromSensor(c.sensor, c.orientation);
    EXPECT_NEAR(a.x, c.expected.x, 1e-6f);
    EXPECT_NEAR(a.y, c.expected.y, 1e-6f);
    EXPECT_NEAR(a.z, c.expected.z, 1e-6f);
  }
}

// Readings from a sensor the backend did not open (a gyroscope opened elsewhere, say) are not
// taken for the accelerometer.
TEST(SdlTilt, ReadingsOfOtherSensorsAreIgnored) {
  SdlRig rig;
  if (rig.backend->hasAccelerometer()) GTEST_SKIP() << "a real accelerometer would change the reading";
  rig.Frame({test::SensorReading(4242, 1.0f, 2.0f, 3.0f)});
  EXPECT_EQ(Input::acceleration(), RawInput::kRestingAcceleration);
}

}  // namespace
}  // namespace engine
