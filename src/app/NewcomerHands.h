#pragma once

#include <map>
#include <optional>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/input/KeyCode.h"
#include "engine/input/RawInput.h"

namespace orbwander::app {

// The one device a newcomer plays with.
enum class Hands { Keyboard, Mouse, Touch };

// "keyboard", "mouse" or "touch"; none for anything else.
std::optional<Hands> HandsNamed(std::string_view name);
std::string_view HandsName(Hands hands);

// What a newcomer's hands do on one device, frame by frame: a tap or a key press takes a few
// frames, rolling and turning the camera go on while they are asked for every frame. Points
// are screen pixels, origin bottom left, as the input backend reports them.
class NewcomerHands {
 public:
  // Pixels a camera-turning drag moves per frame.
  static constexpr float kTurnStep = 6.0f;

  NewcomerHands(Hands hands, int screenWidth, int screenHeight);

  Hands hands() const { return hands_; }

  // Call first in each frame: drops this frame's motion and moves a tap or key press on.
  void BeginFrame(engine::RawInput& raw);
  // Call last: hands the fingers on the screen to the backend's touches.
  void EndFrame(engine::RawInput& raw);
  // A tap or key press is still going on; nothing else may start until it is over.
  bool busy() const { return gesture_.framesLeft > 0; }

  // Lets go of everything held: keys, buttons, fingers.
  void Rest(engine::RawInput& raw);
  // A click (mouse) or a tap (touch) at a point. Lets go of everything first.
  void Tap(engine::RawInput& raw, glm::vec2 point);
  // A key pressed and let go.
  void PressKey(engine::RawInput& raw, engine::KeyCode key);
  // Pushes the marble: `push` is how much more speed is wanted along the camera's right (x)
  // and forward (y). Keys by their sign; the left mouse button or one finger dragged by it.
  void Roll(engine::RawInput& raw, glm::vec2 push);
  // Turns the camera: `direction` +1 or -1 is the way of the drag (the right mouse button, or
  // a second finger on the screen's right half while the first one holds); on the keyboard
  // the key asked for is held.
  void TurnCamera(engine::RawInput& raw, float direction, engine::KeyCode key);

 private:
  enum class Holding { Nothing, Roll, Turn };
  struct Finger {
    glm::vec2 position{0, 0};
    engine::TouchPhase phase = engine::TouchPhase::Began;
  };
  struct Gesture {
    int framesLeft = 0;
    glm::vec2 point{0, 0};
    std::optional<engine::KeyCode> key;
  };

  void MoveFinger(int id, glm::vec2 to);
  void PutFinger(int id, glm::vec2 at);
  void LiftFinger(int id);
  void MovePointer(engine::RawInput& raw, glm::vec2 to);
  bool InsideDragArea(glm::vec2 p) const;
  void Hold(engine::RawInput& raw, Holding what);

  Hands hands_;
  glm::vec2 screen_;
  Holding holding_ = Holding::Nothing;
  Gesture gesture_;
  std::map<int, Finger> fingers_;
  bool leaning_ = false;  // the left button is down where the hands pressed it: the pointer leans from there
  bool regrab_ = false;   // the pointer is back in the middle with the button up: press it next frame
};

}  // namespace orbwander::app
