#pragma once

#include "engine/render/RenderSettings.h"

namespace engine {

class Config;

// The configuration's `render.scale`: the scene drawn at that scale (0.25 to 1; a value out of
// range is logged and brought within it). Unset: 1. On a software renderer the stretch to the
// window costs about what the smaller scene saves, so it is a player's choice, never automatic.
QualitySettings QualityFromConfig(const Config& config);

}  // namespace engine
