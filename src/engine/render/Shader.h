#pragma once

#include <string>
#include <string_view>

namespace engine {

// How a shader treats colour, texture and light; the backends map each kind to a program.
enum class ShaderKind {
  Diffuse,               // opaque: texture x colour, lit per vertex by the sun and ambient
  TransparentVertexLit,  // blended: like Diffuse, alpha = texture alpha x colour alpha
  TransparentColor,      // blended: like Diffuse, alpha = colour alpha only
};

// A shader as content names it. The set is fixed; Find answers the one of that name.
class Shader {
 public:
  static constexpr std::string_view kDiffuse = "Mobile/DiffuseX";
  static constexpr std::string_view kTransparentVertexLit = "Legacy Shaders/Transparent/VertexLit";
  static constexpr std::string_view kGhost = "Custom/GhostShadowDrawer";
  // Blended like the vertex-lit see-through one, for marks laid on other surfaces (shadows):
  // nothing behind one is seen through it.
  static constexpr std::string_view kDecal = "Custom/Decal";

  // The shader of that name; an unknown name gives the diffuse one (a warning once per name).
  static const Shader* Find(std::string_view name);
  static const Shader* Diffuse();

  const std::string& name() const { return name_; }
  ShaderKind kind() const { return kind_; }
  bool transparent() const { return kind_ != ShaderKind::Diffuse; }
  // Whatever lies behind it may show through (a decal's surface lies behind it instead).
  bool seeThrough() const { return transparent() && !decal_; }

  Shader(std::string name, ShaderKind kind, bool decal = false) : name_(std::move(name)), kind_(kind), decal_(decal) {}

 private:
  std::string name_;
  ShaderKind kind_;
  bool decal_;
};

}  // namespace engine
