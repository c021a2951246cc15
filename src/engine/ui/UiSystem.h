#pragma once

#include <functional>
#include <vector>

#include "engine/core/Subsystem.h"

namespace engine {

class Canvas;
class EventSystem;
class GameObject;
class Graphic;
class GraphicRaycaster;
class OverlayDrawList;

// Lays out and draws the user interface. At the start of each frame it fits every top-level
// canvas to the screen (Screen) and re-bases the elements' rectangles; in LateFrame it adds
// the quads of every enabled canvas, in canvas order, to the target overlay list, which the
// renderer draws over the 3D frame and then clears.
//
// Quads are in screen pixels. Texture coordinates: uvMin is the quad's top-left corner
// (min.x, max.y) and uvMax its bottom-right (max.x, min.y), with v = 0 at the picture's top
// row, so the default (0, 0)..(1, 1) shows a picture upright.
class UiSystem : public Subsystem {
 public:
  explicit UiSystem(World& world);
  ~UiSystem() override;

  // Where the interface is drawn each frame; none draws nothing.
  void SetTarget(OverlayDrawList* list) { target_ = list; }
  OverlayDrawList* target() const { return target_; }

  // Fits the canvases to the current screen size and re-bases every element.
  void UpdateLayout();
  // Adds every visible element's quads, bottom first.
  void Draw(OverlayDrawList& list);

  // Visits every enabled element of the enabled canvases in drawing order, with the pointer
  // tester it belongs to (the nearest canvas with one; none when there is none) and its
  // drawing position.
  using Visitor = std::function<void(Graphic&, GraphicRaycaster* owner, int depth)>;
  void Traverse(const Visitor& visit);

  // Top-level canvases, lowest sortingOrder first.
  std::vector<Canvas*> RootCanvasesInOrder() const;
  const std::vector<GraphicRaycaster*>& raycasters() const { return raycasters_; }
  EventSystem* eventSystem() const;

  void BeginFrame(World& world) override;
  void LateFrame(World& world) override;

  void Register(Canvas& canvas);
  void Unregister(Canvas& canvas);
  void Register(GraphicRaycaster& raycaster);
  void Unregister(GraphicRaycaster& raycaster);
  void Register(EventSystem& system);
  void Unregister(EventSystem& system);

 private:
  void Visit(GameObject& object, GraphicRaycaster* owner, int& depth, const Visitor& visit);

  World& world_;
  OverlayDrawList* target_ = nullptr;
  std::vector<Canvas*> canvases_;
  std::vector<GraphicRaycaster*> raycasters_;
  std::vector<EventSystem*> eventSystems_;
};

}  // namespace engine
