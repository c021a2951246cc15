/*
 * Gathers the world positions that must stay visible, projects them to screen points, then sets
 * the Fade alpha of each cover by whether a point falls inside its rectangle. The points are
 * rebuilt from nothing every frame, so once the game resumes or the controls change the list is
 * empty and the same loop brings the panels back to full alpha.
 */
#include "content/PanelsMakeWay.h"

#include <optional>

#include "content/TutorialMarkers.h"
#include "core/GameState.h"
#include "editor/Editor.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Fade.h"
#include "engine/ui/RectTransform.h"
#include "ui/Tutorial.h"

namespace orbwander::content {

void PanelsMakeWay::OnFrame() {
  const GameState* gs = GameState::Existing();
  const engine::Camera* camera = engine::Camera::main();
  std::vector<engine::Vector2> mustShow;
  // Only for keys and pads: a mouse or a finger would press the faded panel's buttons where it
  // sees the tile, and picks tiles it can see anyway.
  if (gs && camera && gs->state == State::PAUSE && Tutorial::ShowsKeys(gs->currentControlType)) {
    std::vector<engine::Vector3> places;
    if (const Editor* selecting = editor.get()) {
      if (const std::optional<engine::Vector3> at = selecting->HighlightShownAt()) places.push_back(*at);
    }
    if (const Tutorial* walkThrough = tutorial.get(); walkThrough && gs->settings.tutorial) {
      if (const std::optional<engine::Vector3> ring = TutorialMarkers::TileToEdit(*walkThrough))
        places.push_back(*ring);
    }
    for (const engine::Vector3& place : places) {
      const engine::Vector3 p = camera->WorldToScreenPoint(place);
      // A place behind the camera still projects to some x and y; without the depth test it could
      // fade a panel that hides nothing.
      if (p.z > 0) mustShow.emplace_back(p.x, p.y);
    }
  }
  for (const engine::Ref<engine::GameObject>& cover : covers) {
    engine::GameObject* panel = cover.get();
    if (!panel) continue;
    auto* fade = panel->GetComponent<engine::Fade>();
    if (!fade) fade = panel->AddComponent<engine::Fade>();
    bool over = false;
    // A hidden panel counts as covering nothing, so its alpha returns to 1 while it is closed.
    if (panel->activeInHierarchy()) {
      const engine::Rect area = engine::RectTransform::Of(*panel).screenRect();
      for (const engine::Vector2& point : mustShow) over = over || area.Contains(point);
    }
    const float wanted = over ? kFaded : 1.0f;
    if (fade->alpha != wanted) fade->alpha = wanted;
  }
}

}  // namespace orbwander::content
