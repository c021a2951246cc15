/*
 * Finds which elements of one canvas lie under a pointer. Raycast walks the interface through
 * UiSystem, which gives each graphic its owning raycaster and drawing depth, and keeps those owned
 * by this one. Creation and destruction register and unregister it.
 */
#include "engine/ui/GraphicRaycaster.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

GraphicRaycaster::~GraphicRaycaster() {
  if (!registered_) return;
  if (auto* ui = gameObject().world().FindSubsystem<UiSystem>()) ui->Unregister(*this);
}

void GraphicRaycaster::OnCreate() {
  gameObject().world().GetSubsystem<UiSystem>().Register(*this);
  registered_ = true;
}

Canvas* GraphicRaycaster::canvas() const { return GetComponent<Canvas>(); }

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
  if (!isActiveAndEnabled() || !canvas()) return;
  auto& ui = gameObject().world().GetSubsystem<UiSystem>();
  // The hit test reads screen rectangles, so pending layout changes must be applied first.
  ui.UpdateLayout();
  std::vector<RaycastResult> hits;
  ui.Traverse([&](Graphic& graphic, GraphicRaycaster* owner, int depth) {
    if (owner != this || !graphic.raycastTarget) return;
    if (!graphic.rectTransform().screenRect().Contains(eventData.position)) return;
    hits.push_back({&graphic.gameObject(), &graphic, this, depth, eventData.position});
  });
  // Sorts only this canvas's hits; what other raycasters already put in the results stays
  // untouched.
  std::sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) { return a.depth > b.depth; });
  results.insert(results.end(), hits.begin(), hits.end());
}

}  // namespace engine
