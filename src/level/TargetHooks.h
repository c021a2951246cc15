#pragma once

#include <functional>

namespace orbwander {

// What a target piece asks the layers above it. Empty: nobody asks for anything.
struct TargetHooks {
  // Whether the marble must stop dead whenever anything enters a target (a walk-through is
  // showing the player around).
  std::function<bool()> stopMarbleOnEntry;

  static TargetHooks& Current();
};

}  // namespace orbwander
