#pragma once

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace orbwander {

class ControlGUIScript;

namespace content {

// The restart action in a level. Restarting goes back to the level's last save, so in play and
// while paused it first asks, as the pause panel's button does (pausing the game), and a second
// press answers yes; on the end panels it starts the level again at once.
class RestartKey : public engine::Component {
 public:
  engine::Ref<ControlGUIScript> controller;

  void OnFrame() override;
};

}  // namespace content
}  // namespace orbwander
