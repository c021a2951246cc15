#pragma once

#include "engine/input/RawInput.h"

namespace engine {

// A source of input: a window's event queue, a script, a test.
class InputBackend {
 public:
  virtual ~InputBackend() = default;

  // Called once per frame, before the frame's InputState snapshot is taken. frame counts from
  // 1; time is the real time since start-up in seconds.
  virtual void Poll(RawInput& raw, int frame, double time) = 0;
};

}  // namespace engine
