/*
 * Fades one object's material by raising its alpha each frame. BeTransparent saves the shader and
 * resets the alpha; OnFrame applies it until it reaches 1, then puts the shader back and destroys
 * the component.
 */
#include "camera/AutoTransparent.h"

#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace orbwander {

void AutoTransparent::BeTransparent(const std::string& side) {
  m_side_ = side;
  m_Transparency_ = kStartAlpha;
  auto* renderer = GetComponent<engine::MeshRenderer>();
  // The alpha is already reset above, so a repeated call restarts the fade. Returning here keeps
  // the ghost shader from being saved as the original.
  if (!renderer || m_OldShader_) return;
  engine::Material& material = renderer->material();
  m_OldShader_ = material.shader();
  m_OldColor_ = material.color;
  material.SetShader(engine::Shader::kGhost);
}

void AutoTransparent::OnFrame() {
  if (!m_side_) return;
  // Looked up every frame: a redraw of the side replaces its renderer, and the fade goes on
  // on the new one.
  auto* renderer = GetComponent<engine::MeshRenderer>();
  if (m_Transparency_ < 1) {
    if (renderer) {
      engine::Material& material = renderer->material();
      material.color.a = m_Transparency_;
      material.SetShader(engine::Shader::kGhost);
    }
  } else {
    if (renderer) {
      engine::Material& material = renderer->material();
      material.SetShader(m_OldShader_);
      material.color = engine::Vector4(1, 1, 1, 1);
    }
    engine::Destroy(this);
  }
  // From 0.1 at 0.9 per second, alpha reaches 1 after about one second, whatever the frame rate.
  m_Transparency_ += kFadeRate * engine::Time::deltaTime();
}

}  // namespace orbwander
