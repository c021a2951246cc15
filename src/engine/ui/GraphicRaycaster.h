#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/RaycastResult.h"

namespace engine {

class Canvas;

// The pointer test of one canvas (on the canvas's object): which of its elements lie under a
// screen point, top first. Elements of a canvas nested inside it that has a tester of its own
// belong to that one. A disabled canvas, inactive objects, disabled elements and elements with
// raycastTarget off are never hit.
class GraphicRaycaster : public Component {
 public:
  ~GraphicRaycaster() override;

  // Appends this canvas's elements under the point, top first.
  void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results);

  Canvas* canvas() const;
  void OnCreate() override;

 private:
  bool registered_ = false;
};

}  // namespace engine
