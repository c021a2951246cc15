#pragma once

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace orbwander::content {

namespace ui {
struct Placement;
}

// The "Fast forward" label of a watched replay: shown while the frame loop hurries through
// frames the watcher need not sit through (Replays::fastForwarding).
class FastForwardLabel : public engine::Component {
 public:
  // Adds the label, hidden, to `parent` at `at`'s place, with this component on `parent`.
  static void Add(engine::GameObject& parent, const ui::Placement& at);

  engine::Ref<engine::GameObject> label;

  void OnFrame() override;
};

}  // namespace orbwander::content
