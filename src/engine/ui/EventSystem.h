#pragma once

#include <map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/ui/RaycastResult.h"

namespace engine {

class Selectable;

// Routes the pointer to the user interface (the component on the scene object "EventSystem").
// Every frame, also at time scale 0, a press and release of the left mouse button or of a
// finger that both land on the same button or toggle press it. Touches and the mouse are
// alike; in a frame with touches the mouse buttons are ignored, since touch screens also
// report each tap as a mouse click. With several event systems only the current one routes
// presses.
class EventSystem : public Component {
 public:
  ~EventSystem() override;

  // The event system of the current world (the first one created that is still active).
  static EventSystem* current();

  // Asks every pointer tester in the scene in turn; each appends what lies under the point to
  // the one list, which is then ordered top first. The list is cleared first.
  void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
  // Whether some element of the interface lies under the screen point.
  bool IsPointerOverUI(const Vector2& screenPoint) const;

  void OnCreate() override;
  void OnFrame() override;

 private:
  Selectable* SelectableAt(const Vector2& point) const;
  void Release(Ref<Selectable>& pressed, const Vector2& point);

  Ref<Selectable> mousePress_;
  std::map<int, Ref<Selectable>> touchPress_;
  bool registered_ = false;
};

}  // namespace engine
