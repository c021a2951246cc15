#pragma once

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
class Toggle;
}  // namespace engine

namespace orbwander::content {

// Dims a toggle's pictogram and strikes it through while it is off, so on and off read apart
// at a glance (the check mark alone is small on a phone).
class ToggleShade : public engine::Component {
 public:
  static constexpr float kOffAlpha = 0.45f;

  engine::Ref<engine::Toggle> toggle;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Image> offMark;  // shown while off

  void OnFrame() override;
};

}  // namespace orbwander::content
