#pragma once

#include <optional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Math.h"

namespace engine {
class Shader;
}

namespace orbwander {

// Added at run time to a tile side that hides the marble: the side turns see-through at once
// and fades back to opaque over about a second after the last BeTransparent, then restores
// its shader (opaque white) and removes itself.
class AutoTransparent : public engine::Component {
 public:
  static constexpr float kStartAlpha = 0.1f;
  static constexpr float kFadeRate = 0.9f;  // alpha per second

  // Starts or restarts the fade of this object's material.
  void BeTransparent(const std::string& side);

  void OnFrame() override;

  float transparency() const { return m_Transparency_; }

 private:
  const engine::Shader* m_OldShader_ = nullptr;
  engine::Vector4 m_OldColor_{0, 0, 0, 1};
  float m_Transparency_ = kStartAlpha;
  std::optional<std::string> m_side_;  // nothing happens until it is set
};

}  // namespace orbwander
