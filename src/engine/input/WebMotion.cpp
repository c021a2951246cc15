/*
 * Keeps the browser's newest motion reading in Module.orbwanderMotion and hands it to the game in
 * g along the screen's axes. The event listener overwrites that object, and Acceleration copies it
 * out when called, so readings in between are dropped. Start has to run first; Acceleration
 * returns nothing until an event brings values.
 */
#include "engine/input/WebMotion.h"

#include <emscripten/emscripten.h>

#include "engine/core/Log.h"
#include "engine/input/SensorAxes.h"
#include "engine/platform/PlatformTraits.h"

namespace engine {
namespace {

// The blocks are JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(void, orbwander_motion_start, (), {
  var motion = {seen: false, x: 0, y: 0, z: 0, asked: false};
  Module.orbwanderMotion = motion;
  if (typeof window === "undefined" || typeof DeviceMotionEvent === "undefined") return;
  window.addEventListener("devicemotion", function(event) {
    var g = event.accelerationIncludingGravity;
    // An event with a null axis changes nothing: the last complete reading stays, and `seen` does
    // not turn true.
    if (!g || g.x === null || g.y === null || g.z === null) return;
    motion.x = g.x;
    motion.y = g.y;
    motion.z = g.z;
    motion.seen = true;
  });
  if (typeof DeviceMotionEvent.requestPermission !== "function") return;
  var ask = function() {
    // One tap can raise both touchend and click, so the flag keeps the second from asking again.
    if (motion.asked) return;
    motion.asked = true;
    DeviceMotionEvent.requestPermission().then(function(answer) {
      if (answer !== "granted") console.log("orbwander: motion sensor not allowed; tilt stays off");
    }).catch(function(error) { console.warn("orbwander: motion sensor permission: " + error); });
    document.removeEventListener("touchend", ask, true);
    document.removeEventListener("click", ask, true);
  };
  document.addEventListener("touchend", ask, true);
  document.addEventListener("click", ask, true);
});

// `out` is a byte address while HEAPF32 counts floats, hence the shift: address 1000 is index 250.
// Returns 0 and leaves `out` alone before the first reading.
EM_JS(int, orbwander_motion_read, (float* out), {
  var motion = Module.orbwanderMotion;
  if (!motion || !motion.seen) return 0;
  HEAPF32[out >> 2] = motion.x;
  HEAPF32[(out >> 2) + 1] = motion.y;
  HEAPF32[(out >> 2) + 2] = motion.z;
  return 1;
});

// screen.orientation.angle: how far the picture is turned counter-clockwise from portrait.
EM_JS(int, orbwander_screen_angle, (), {
  if (typeof screen !== "undefined" && screen.orientation && typeof screen.orientation.angle === "number") {
    return screen.orientation.angle;
  }
  return typeof window !== "undefined" && typeof window.orientation === "number" ? window.orientation : 0;
});
// clang-format on

ScreenOrientation CurrentOrientation() {
  // window.orientation can be negative: -90 gives -90 + 360 = 270, the flipped landscape.
  switch (((orbwander_screen_angle() % 360) + 360) % 360) {
    case 90: return ScreenOrientation::Landscape;
    case 180: return ScreenOrientation::PortraitFlipped;
    case 270: return ScreenOrientation::LandscapeFlipped;
    default: return ScreenOrientation::Portrait;
  }
}

}  // namespace

void WebMotion::Start() { orbwander_motion_start(); }

std::optional<glm::vec3> WebMotion::Acceleration() {
  float reading[3] = {0, 0, 0};
  if (!orbwander_motion_read(reading)) return std::nullopt;
  // Runs on the first reading only, while the trait is still off, so the message is not logged
  // every frame.
  if (!PlatformTraits::HasTilt()) {
    PlatformTraits::SetHasTilt(true);
    Log::Info("Input: the device's motion sensor reports; tilt is offered");
  }
  return AccelerationFromSensor({reading[0], reading[1], reading[2]}, CurrentOrientation());
}

}  // namespace engine
