#pragma once

#include <string>

#include "engine/scene/Math.h"

namespace engine {

// The backdrop: a vertical gradient from the haze at the horizon up to the zenith, with a layer
// of clouds far above thinning into the haze, and down into the depth below; or one plain
// colour, the horizon's (gradient off).
struct SkySettings {
  bool gradient = true;
  Vector4 top{0.30f, 0.50f, 0.85f, 1};
  Vector4 horizon{0.75f, 0.85f, 0.95f, 1};  // also the fog colour, so far ground melts into it
  Vector4 below{0.50f, 0.62f, 0.80f, 1};    // well under the horizon
  // A tileable picture of cloud cover (alpha) and cloud colour; empty or missing: no clouds.
  std::string picture = "Texture/sky-clouds";
};

// Linear fog by distance from the camera: none before `start`, full at `end`. Beyond `end`
// nothing is drawn (whole chunks are skipped), which is where the terrain's range ends.
struct FogSettings {
  bool enabled = true;
  float start = 28.0f;
  float end = 48.0f;
};

// How finely the 3D scene is drawn. Below 1 the scene goes into a smaller picture that is
// scaled up to the window (the user interface stays at full size): fewer pixels to shade on
// a slow machine, at the price of a softer picture. Off (1) unless a player asks for it.
//
// From kPointTexelsFromPixels scene pixels on, the scene's mipmapped textures take the nearest
// texel of their nearest level when seen smaller than they are: a software renderer then
// fetches one texel a pixel instead of four, and on a screen that large the texels are too
// fine for the difference to show. Seen larger, they stay smooth.
struct QualitySettings {
  static constexpr float kMinRenderScale = 0.25f;
  static constexpr int kPointTexelsFromPixels = 1600 * 900;
  float renderScale = 1.0f;
};

// One directional light (the sun) and an ambient term.
struct LightSettings {
  Vector3 direction = glm::normalize(Vector3(-0.35f, -0.8f, 0.45f));  // the way the light travels
  Vector4 color{0.75f, 0.75f, 0.72f, 1};
  Vector4 ambient{0.38f, 0.40f, 0.45f, 1};
};

}  // namespace engine
