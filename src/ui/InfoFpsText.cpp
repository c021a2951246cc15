/*
 * Counts frames and the real time between them, and turns both into a new text about once a
 * second. Visibility is a separate choice shared by all instances and applied to the widget every
 * frame. Counting goes on while the figure is hidden, so it is current when switched on.
 */
#include "ui/InfoFpsText.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/input/Input.h"
#include "engine/platform/Config.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Math.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "ui/ActionKeys.h"

namespace orbwander {

void InfoFpsText::OnFirstFrame() {
  if (!text) text = GetComponent<engine::Text>();
  ShowState();
}

void InfoFpsText::OnFrame() {
  if (ActionKeys::Pressed(ActionKeys::kShowFps)) SetShown(!Shown());
  ShowState();
  // Real time between frames, as the engine's unscaled step would give it without its cap on
  // long frames: the figure a player compares with other games'.
  const double now = engine::Time::realtimeSinceStartup();
  // The first frame has no predecessor to measure from, so frames and intervals stay equal in
  // number.
  if (lastFrame_) {
    ++frames_;
    frameTime_ += now - *lastFrame_;
  }
  lastFrame_ = now;
  if (now - lasttime <= kUpdateInterval) return;
  lasttime = now;
  // 90 frames in 1.5 s give 60. Without elapsed time the NaN makes Format return nothing and the
  // old text stays.
  const double measured = frameTime_ > 0 ? frames_ / frameTime_ : std::numeric_limits<double>::quiet_NaN();
  frames_ = 0;
  frameTime_ = 0;
  const auto shown = Format(measured);
  if (!shown) return;
  if (engine::Text* widget = text.get()) widget->text = *shown;
}

void InfoFpsText::ShowState() {
  if (engine::Text* widget = text.get()) widget->enabled = Shown();
}

bool InfoFpsText::Shown() {
  if (!shown_) shown_ = engine::Config::Global().GetBool(kShowConfig, false);
  return *shown_;
}

void InfoFpsText::SetShown(bool shown) { shown_ = shown; }

void InfoFpsText::ForgetShown() { shown_.reset(); }

std::optional<std::string> InfoFpsText::Format(double fps) {
  if (!std::isfinite(fps)) return std::nullopt;
  const double rounded = engine::math::RoundToEven(fps);
  // Checked before the cast, which is undefined for values out of range.
  if (rounded < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
      rounded > static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::nullopt;
  }
  return std::string(kPrefix) + std::to_string(static_cast<std::int32_t>(rounded));
}

}  // namespace orbwander
