#pragma once

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
}

namespace orbwander {

class Tutorial;

namespace content {

// Shows the tutorial's two target markers only while a hint plays and only in the steps that
// place them (the others point at buttons), so no reticle lingers after the walk-through.
class TutorialMarkers : public engine::Component {
 public:
  engine::Ref<Tutorial> tutorial;
  engine::Ref<engine::Image> primary;
  engine::Ref<engine::Image> secondary;

  void OnFrame() override;
};

}  // namespace content
}  // namespace orbwander
