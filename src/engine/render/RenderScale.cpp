/*
 * Reads the player's render scale and forces it into the permitted range, with a warning when it
 * had to.
 */
#include "engine/render/RenderScale.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Config.h"

namespace engine {

QualitySettings QualityFromConfig(const Config& config) {
  QualitySettings quality;
  const double asked = config.GetDouble("render.scale", quality.renderScale);
  // Not a number fails both comparisons: it is out of range too.
  const bool inRange = asked >= QualitySettings::kMinRenderScale && asked <= 1.0;
  if (!inRange) {
    // 1.5 becomes 1 and 0.1 becomes 0.25; not a number is not above 1 either, so it takes the
    // minimum.
    quality.renderScale = asked > 1.0 ? 1.0f : QualitySettings::kMinRenderScale;
    Log::Warning("configuration: render.scale " + std::to_string(asked) + " is outside 0.25 to 1; using " +
                 std::to_string(quality.renderScale));
  } else {
    quality.renderScale = static_cast<float>(asked);
  }
  return quality;
}

}  // namespace engine
