#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class MeshRenderer;
}

namespace orbwander::content {

// A tutorial marker on the ground shows only while the walk-through is at its step, and only
// for the steps done at a place (the move and the edits), so the player sees where the current
// hint leads and no ring is left on the level afterwards.
class StepMarkerLook : public engine::Component {
 public:
  std::string step;  // "MOVE" for the marker "MOVEObject"
  engine::Ref<engine::MeshRenderer> look;

  void OnFrame() override;
};

}  // namespace orbwander::content
