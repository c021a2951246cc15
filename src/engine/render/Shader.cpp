/*
 * Keeps one static table of shaders and answers lookups by name from it. The pointers handed out
 * lead into that table, so callers neither own nor free them.
 */
#include "engine/render/Shader.h"

#include <array>
#include <set>

#include "engine/core/Log.h"

namespace engine {
namespace {
// Diffuse() takes the first element, so the diffuse shader must stay at the front.
const std::array<Shader, 4>& Builtins() {
  static const std::array<Shader, 4> shaders{
      Shader(std::string(Shader::kDiffuse), ShaderKind::Diffuse),
      Shader(std::string(Shader::kTransparentVertexLit), ShaderKind::TransparentVertexLit),
      Shader(std::string(Shader::kGhost), ShaderKind::TransparentColor),
      Shader(std::string(Shader::kDecal), ShaderKind::TransparentVertexLit, true),
  };
  return shaders;
}
}  // namespace

const Shader* Shader::Diffuse() { return &Builtins()[0]; }

const Shader* Shader::Find(std::string_view name) {
  for (const Shader& s : Builtins()) {
    if (s.name() == name) return &s;
  }
  static std::set<std::string, std::less<>> warned;
  // Transparent comparison searches by string_view; a string is built only for a name's first
  // miss.
  if (warned.find(name) == warned.end()) {
    warned.emplace(name);
    Log::Warning("shader \"" + std::string(name) + "\" not found; using \"" + std::string(kDiffuse) + "\"");
  }
  return Diffuse();
}

}  // namespace engine
