#pragma once

#include <string>
#include <string_view>

namespace engine {

// The GLSL of the renderer's programs. Each body is shared by desktop GL 3.3 core and
// GLSL ES 3.00 (the mobile port); only the lines in front of it differ.
enum class GlslDialect { Core330, Es300 };
enum class ShaderStage { Vertex, Fragment };

struct ProgramSource {
  std::string_view name;
  std::string_view vertex;
  std::string_view fragment;
  std::string_view fragmentDefines = {};  // lines put in front of the fragment body
  std::string_view vertexDefines = {};    // and of the vertex body
};

extern const int kSkyVertexCount;

namespace shader_source {
extern const ProgramSource kScene;              // lit, textured meshes with fog, opaque
extern const ProgramSource kSceneTextureAlpha;  // the same, alpha from texture and colour
extern const ProgramSource kSceneColorAlpha;    // the same, alpha from the colour alone
extern const ProgramSource kSky;                // the backdrop gradient
extern const ProgramSource kSkyPicture;         // the backdrop from the sky picture
extern const ProgramSource kOverlay;            // the user interface's quads
}  // namespace shader_source

// The text to compile: the dialect's version line (and default precision for ES), then the body.
std::string ComposeShader(std::string_view body, GlslDialect dialect, ShaderStage stage);

}  // namespace engine
