/*
 * Copies the toggle's state onto its pictogram every frame: alpha 1 while on, 0.45 while off.
 */
#include "content/ToggleShade.h"

#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"

namespace orbwander::content {

void ToggleShade::OnFrame() {
  engine::Image* picture = icon.get();
  const engine::Toggle* owner = toggle.get();
  if (!picture || !owner) return;
  picture->color.a = owner->isOn() ? 1.0f : kOffAlpha;
  // The strike mark is optional.
  if (engine::Image* mark = offMark.get()) mark->enabled = !owner->isOn();
}

}  // namespace orbwander::content
