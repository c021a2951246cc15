#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// Calls its click listeners when the player presses it.
class Button : public Selectable {
 public:
  UiEvent<> onClick;

  void Press() override;
};

}  // namespace engine
