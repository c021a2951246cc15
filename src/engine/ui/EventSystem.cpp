/*
 * Turns raw mouse and touch input into presses of selectables. OnFrame remembers the selectable
 * under each pointer when it goes down, and Release presses it only if the same one is under the
 * pointer when it comes up. Both find it through RaycastAll, which merges the hits of the
 * raycasters registered with UiSystem.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

namespace engine {

EventSystem::~EventSystem() {
  if (!registered_) return;
  if (auto* ui = gameObject().world().FindSubsystem<UiSystem>()) ui->Unregister(*this);
}

void EventSystem::OnCreate() {
  gameObject().world().GetSubsystem<UiSystem>().Register(*this);
  registered_ = true;
}

EventSystem* EventSystem::current() {
  World* world = World::CurrentOrNull();
  if (!world) return nullptr;
  auto* ui = world->FindSubsystem<UiSystem>();
  return ui ? ui->eventSystem() : nullptr;
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
  results.clear();
  auto* ui = gameObject().world().FindSubsystem<UiSystem>();
  if (!ui) return;
  for (GraphicRaycaster* raycaster : ui->raycasters()) raycaster->Raycast(eventData, results);
  // Depths count across the whole interface, so they compare between raycasters. Equal depths stay
  // in raycaster order.
  std::stable_sort(results.begin(), results.end(),
                   [](const RaycastResult& a, const RaycastResult& b) { return a.depth > b.depth; });
}

void EventSystem::RaycastAll(const Vector2& screenPoint, std::vector<RaycastResult>& results) const {
  PointerEventData data(const_cast<EventSystem*>(this));
  data.position = screenPoint;
  RaycastAll(data, results);
}

bool EventSystem::IsPointerOverUI(const Vector2& screenPoint) const {
  std::vector<RaycastResult> results;
  RaycastAll(screenPoint, results);
  return !results.empty();
}

// Only the topmost hit counts. A label on a button leads up to the button, but a plain picture
// lying over a button blocks it, since lower hits are not tried.
Selectable* EventSystem::SelectableAt(const Vector2& point) const {
  std::vector<RaycastResult> results;
  RaycastAll(point, results);
  if (results.empty()) return nullptr;
  // The top element takes the press: a widget on it or on its nearest ancestor with one.
  for (Transform* t = &results.front().gameObject->transform(); t; t = t->parent()) {
    if (auto* selectable = t->gameObject().GetComponent<Selectable>()) return selectable;
  }
  return nullptr;
}

void EventSystem::Release(Ref<Selectable>& pressed, const Vector2& point) {
  Selectable* target = pressed.get();
  // Cleared before the press runs, so this pointer's press is spent whatever happens next.
  pressed.reset();
  if (!target || SelectableAt(point) != target || !target->IsInteractable()) return;
  World::Guarded(*target, "Press", [&] { target->Press(); });
}

void EventSystem::OnFrame() {
  // While two scenes overlap each may bring one: only the current one routes presses.
  if (current() != this) return;
  const int touches = Input::touchCount();
  for (int i = 0; i < touches; ++i) {
    const Touch touch = Input::GetTouch(i);
    switch (touch.phase) {
      // Stores null when nothing selectable is hit, which also replaces an older entry for the
      // same finger id.
      case TouchPhase::Began: touchPress_[touch.fingerId] = SelectableAt(touch.position); break;
      case TouchPhase::Ended: {
        auto it = touchPress_.find(touch.fingerId);
        if (it != touchPress_.end()) {
          // A copy, because Release takes a reference and the map entry is erased before it runs.
          Ref<Selectable> pressed = it->second;
          touchPress_.erase(it);
          Release(pressed, touch.position);
        }
        break;
      }
      case TouchPhase::Canceled: touchPress_.erase(touch.fingerId); break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary: break;
    }
  }
  if (touches > 0) {
    // Forgets a mouse press begun before the touch, so that a later button release cannot complete
    // it.
    mousePress_.reset();
    return;
  }
  const Vector2 mouse(Input::mousePosition());
  // Down is handled before up, so a click that starts and ends within one frame still counts.
  if (Input::GetMouseButtonDown(0)) mousePress_ = SelectableAt(mouse);
  if (Input::GetMouseButtonUp(0)) Release(mousePress_, mouse);
}

}  // namespace engine
