#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/Math.h"

namespace engine {

class Shader;
class Texture;

// How a surface looks: shader, main texture and colour. A renderer owns its own instance;
// the fields are plain values, so changing one never touches another renderer.
class Material {
 public:
  static constexpr std::string_view kColorProperty = "_Color";

  Material();  // the diffuse shader, no texture, opaque white

  const Shader* shader() const { return shader_; }
  // None restores the diffuse shader. Texture and colour stay as they are.
  void SetShader(const Shader* shader);
  void SetShader(std::string_view name);

  // None draws the default look (white, so the colour alone shows).
  std::shared_ptr<Texture> mainTexture;
  // On an opaque shader, alpha above 1 is the surface's shine (see SetShine).
  Vector4 color{1, 1, 1, 1};

  // A highlight of the sun and a bright rim, added over the texture: 0 is matt, 1 glass.
  // Opaque shaders only: it is kept in the colour's alpha, which they do not otherwise use.
  void SetShine(float shine) { color.a = 1.0f + std::max(shine, 0.0f); }
  float shine() const { return std::max(color.a - 1.0f, 0.0f); }

  // Named colour properties; "_Color" is the main colour.
  void SetColor(std::string_view property, const Vector4& value);
  Vector4 GetColor(std::string_view property) const;
  bool HasColor(std::string_view property) const;

 private:
  const Shader* shader_;
  std::vector<std::pair<std::string, Vector4>> otherColors_;
};

}  // namespace engine
