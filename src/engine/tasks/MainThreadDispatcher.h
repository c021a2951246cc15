#pragma once

#include "engine/scene/Component.h"

namespace engine {

// Runs, once a frame, what worker threads handed back to the main thread (future success
// handlers). Without one in the scene such handlers wait.
class MainThreadDispatcher : public Component {
 public:
  void OnCreate() override;
  void OnFrame() override;
};

}  // namespace engine
