#pragma once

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
  Vector4 color{1, 1, 1, 1};

  // Named colour properties; "_Color" is the main colour.
  void SetColor(std::string_view property, const Vector4& value);
  Vector4 GetColor(std::string_view property) const;
  bool HasColor(std::string_view property) const;

 private:
  const Shader* shader_;
  std::vector<std::pair<std::string, Vector4>> otherColors_;
};

}  // namespace engine
