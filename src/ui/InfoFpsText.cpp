#include "ui/InfoFpsText.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/GameState.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Math.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"

namespace orbwander {

void InfoFpsText::OnFirstFrame() {
  if (!text) text = GetComponent<engine::Text>();
}

void InfoFpsText::OnFrame() {
  const double now = engine::Time::realtimeSinceStartup();
  if (now - lasttime <= kUpdateInterval) return;
  lasttime = now;
  const auto shown = Format(GameState::Instance()->fps);
  if (!shown) return;
  if (engine::Text* widget = text.get()) widget->text = *shown;
}

std::optional<std::string> InfoFpsText::Format(double fps) {
  if (!std::isfinite(fps)) return std::nullopt;
  const double rounded = engine::math::RoundToEven(fps);
  if (rounded < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
      rounded > static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::nullopt;
  }
  return std::string(kPrefix) + std::to_string(static_cast<std::int32_t>(rounded));
}

}  // namespace orbwander
