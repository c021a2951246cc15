/*
 * Holds the main colour in the public field and the other named colours in a short list, where
 * SetColor overwrites an entry it finds, so a name occurs at most once.
 */
#include "engine/render/Material.h"

#include "engine/render/Shader.h"

namespace engine {

Material::Material() : shader_(Shader::Diffuse()) {}

void Material::SetShader(const Shader* shader) { shader_ = shader ? shader : Shader::Diffuse(); }

void Material::SetShader(std::string_view name) { shader_ = Shader::Find(name); }

void Material::SetColor(std::string_view property, const Vector4& value) {
  if (property == kColorProperty) {
    color = value;
    return;
  }
  for (auto& [name, c] : otherColors_) {
    if (name == property) {
      c = value;
      return;
    }
  }
  // The name is copied because the view may point at text that ends with the call. GetColor and
  // HasColor can then stop at the first match.
  otherColors_.emplace_back(std::string(property), value);
}

Vector4 Material::GetColor(std::string_view property) const {
  if (property == kColorProperty) return color;
  for (const auto& [name, c] : otherColors_) {
    if (name == property) return c;
  }
  return Vector4(0, 0, 0, 0);  // an unset property reads as transparent black
}

bool Material::HasColor(std::string_view property) const {
  if (property == kColorProperty) return true;
  for (const auto& entry : otherColors_) {
    if (entry.first == property) return true;
  }
  return false;
}

}  // namespace engine
