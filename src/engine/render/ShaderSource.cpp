#include "engine/render/ShaderSource.h"

#include "engine/render/SkyGrid.h"

namespace engine {
namespace {

// Lighting per vertex: the shaders the content names are vertex-lit, and this keeps the
// per-pixel work (the software renderer's cost) small. The ambient is a hemisphere: cool from
// the sky above, warm from the ground below, so tops, walls and undersides read apart even
// out of the sun. An opaque colour's alpha above 1 is its shine: a highlight of the sun and a
// bright rim at grazing angles, added over the texture (glass, polished stone); alpha never
// exceeds 1 on see-through colours, so they never shine.
// Colour, light, shine and fog reach the pixel as one multiplier and one addend of the
// texture, mix(fog, texture * colour * light + shine, f) worked out per vertex: a pixel does
// one multiply-add, which made a 1080p frame on the software renderer about a sixth cheaper.
constexpr std::string_view kSceneVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform mat4 u_viewProjection;
uniform vec3 u_lightDirection;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform vec3 u_cameraPosition;
uniform vec2 u_fogRange;
uniform vec4 u_color;
uniform vec3 u_fogColor;
out vec2 v_uv;
out vec3 v_scale;
out vec3 v_offset;
const vec3 kSkyTint = vec3(1.04, 1.08, 1.18);
const vec3 kGroundTint = vec3(0.78, 0.68, 0.58);
const float kShininess = 64.0;
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  vec3 n = normalize(u_normalMatrix * a_normal);
  vec3 ambient = u_ambient * mix(kGroundTint, kSkyTint, 0.5 + 0.5 * n.y);
  vec3 light = ambient + u_lightColor * max(dot(n, -u_lightDirection), 0.0);
  float shine = max(u_color.a - 1.0, 0.0);
  float gloss = 0.0;
  if (shine > 0.0) {
    vec3 toEye = normalize(u_cameraPosition - world.xyz);
    vec3 halfway = normalize(toEye - u_lightDirection);
    float highlight = pow(max(dot(n, halfway), 0.0), kShininess);
    float rim = 1.0 - max(dot(n, toEye), 0.0);
    gloss = shine * (0.8 * highlight + 0.3 * rim * rim * rim);
  }
  v_uv = a_uv;
  float d = distance(world.xyz, u_cameraPosition);
  float clear = u_fogRange.y > u_fogRange.x
      ? clamp((u_fogRange.y - d) / (u_fogRange.y - u_fogRange.x), 0.0, 1.0)
      : 1.0;
  v_scale = u_color.rgb * light * clear;
  v_offset = vec3(gloss * clear) + u_fogColor * (1.0 - clear);
  gl_Position = u_viewProjection * world;
}
)";

// One fragment program per way of taking alpha (ALPHA, defined in front of the body), so the
// opaque one, most of the pixels, does only what it needs and no pixel pays for choosing.
constexpr std::string_view kSceneFragment = R"(
#ifndef ALPHA
#define ALPHA 1.0
#endif
in vec2 v_uv;
in vec3 v_scale;
in vec3 v_offset;
uniform sampler2D u_texture;
uniform vec4 u_color;
out vec4 o_color;
void main() {
  vec4 tex = texture(u_texture, v_uv);
  o_color = vec4(tex.rgb * v_scale + v_offset, ALPHA);
}
)";

// A grid over the screen at the far plane; what varies slowly over the sky is worked out per
// vertex, so each pixel does at most one fetch and one mix (the sky is cheap where it shows and
// nothing where the scene hides it): a gradient from u_horizon, the fog colour, up to u_top and
// down to u_below within kBelow of the horizon (under that the sky is u_below, the clear
// colour). With PICTURE a cloud layer lies far above, thinning into the haze towards the
// horizon; v_ray, the view ray scaled to a unit step forward, changes linearly over the
// screen, so each pixel finds its cloud exactly.
constexpr std::string_view kSkyVertex = R"(
uniform mat4 u_inverseViewProjection;
uniform vec4 u_top;
uniform vec4 u_horizon;
uniform vec4 u_below;
uniform vec3 u_forward;
out vec4 v_color;
out vec3 v_ray;
out float v_cover;
const int kColumns = 8;  // SkyGrid's
const int kRows = 24;
const float kBelow = 0.12;  // SkyGrid::kBelow
void main() {
  int cell = gl_VertexID / 6;
  int corner = gl_VertexID - cell * 6;
  int dx = (corner == 1 || corner == 2 || corner == 4) ? 1 : 0;
  int dy = (corner == 2 || corner == 4 || corner == 5) ? 1 : 0;
  vec2 p = vec2(float(cell - (cell / kColumns) * kColumns + dx) / float(kColumns),
                float(cell / kColumns + dy) / float(kRows)) * 2.0 - 1.0;
  vec4 a = u_inverseViewProjection * vec4(p, -1.0, 1.0);
  vec4 b = u_inverseViewProjection * vec4(p, 1.0, 1.0);
  vec3 d = b.xyz / b.w - a.xyz / a.w;
  float up = normalize(d).y;
  // A haze lies along the horizon, over it and under it.
  v_color = up >= 0.0 ? mix(u_horizon, u_top, sqrt(smoothstep(0.0, 1.0, up)))
                      : mix(u_horizon, u_below, smoothstep(0.0, kBelow, -up));
#ifdef PICTURE
  v_ray = d / dot(d, u_forward);
  v_cover = smoothstep(0.02, 0.3, up);
#else
  v_ray = vec3(0.0);
  v_cover = 0.0;
#endif
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr std::string_view kSkyFragment = R"(
in vec4 v_color;
in vec3 v_ray;
in float v_cover;
#ifdef PICTURE
uniform sampler2D u_picture;
#endif
out vec4 o_color;
void main() {
#ifdef PICTURE
  vec4 cloud = texture(u_picture, v_ray.xz / max(v_ray.y, 0.02) * 0.12);
  o_color = vec4(mix(v_color.rgb, cloud.rgb, cloud.a * v_cover), 1.0);
#else
  o_color = v_color;
#endif
}
)";

constexpr std::string_view kOverlayVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screenSize;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_position / u_screenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr std::string_view kOverlayFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
  o_color = texture(u_texture, v_uv) * v_color;
}
)";

}  // namespace

const int kSkyVertexCount = SkyGrid::kCells * SkyGrid::kVerticesPerCell;

namespace shader_source {
const ProgramSource kScene{"scene", kSceneVertex, kSceneFragment};
const ProgramSource kSceneTextureAlpha{"scene (texture alpha)", kSceneVertex, kSceneFragment,
                                       "#define ALPHA (tex.a * u_color.a)\n"};
const ProgramSource kSceneColorAlpha{"scene (colour alpha)", kSceneVertex, kSceneFragment, "#define ALPHA u_color.a\n"};
const ProgramSource kSky{"sky", kSkyVertex, kSkyFragment};
const ProgramSource kSkyPicture{"sky (picture)", kSkyVertex, kSkyFragment, "#define PICTURE 1\n",
                                "#define PICTURE 1\n"};
const ProgramSource kOverlay{"overlay", kOverlayVertex, kOverlayFragment};
}  // namespace shader_source

std::string ComposeShader(std::string_view body, GlslDialect dialect, ShaderStage stage) {
  std::string text;
  if (dialect == GlslDialect::Core330) {
    text = "#version 330 core\n";
  } else {
    text = "#version 300 es\n";
    if (stage == ShaderStage::Fragment) text += "precision highp float;\nprecision highp int;\n";
  }
  text += body;
  return text;
}

}  // namespace engine
