#pragma once

#include "engine/scene/Component.h"

namespace engine {

// A widget the player presses (button, toggle). The event system finds it on the element
// under the pointer or on the nearest ancestor that has one, and presses it when a press and
// its release both land on it.
class Selectable : public Component {
 public:
  bool interactable = true;

  // Whether a press would do anything now.
  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }

  // The player's press (what the event system calls); code that wants to act like the player
  // calls it too.
  virtual void Press() = 0;
};

}  // namespace engine
