#pragma once

#include <array>

#include "engine/scene/Component.h"
#include "engine/scene/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class Transform;

// The rectangle of a user-interface element, laid out in its parent's rectangle.
//
// The anchors (fractions of the parent's rectangle, 0..1 on each axis) mark a point or an area
// of the parent; the element's pivot (fractions of its own rectangle) sits at the anchor point
// plus anchoredPosition, and its size is the anchor area plus sizeDelta. All lengths are in
// canvas units; the canvas scales them to screen pixels (Canvas). The element's Transform
// stays the truth for its position: moving the transform moves the element, and when the
// parent's size changes (a new screen size) the element keeps its anchoredPosition.
//
// World coordinates under a screen canvas are screen pixels (origin bottom left, z 0).
class RectTransform : public Component {
 public:
  // The object's rectangle transform, added when it has none.
  static RectTransform& Of(GameObject& object);

  const Vector2& anchorMin() const { return anchorMin_; }
  const Vector2& anchorMax() const { return anchorMax_; }
  const Vector2& pivot() const { return pivot_; }
  const Vector2& sizeDelta() const { return sizeDelta_; }
  // These keep anchoredPosition.
  void SetAnchorMin(const Vector2& v);
  void SetAnchorMax(const Vector2& v);
  void SetAnchors(const Vector2& min, const Vector2& max);
  void SetPivot(const Vector2& v);
  void SetSizeDelta(const Vector2& v) { sizeDelta_ = v; }

  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(const Vector2& p);

  // Size in canvas units (before this object's own scale).
  Vector2 size() const;
  // The rectangle in the object's own space: the pivot is at (0, 0).
  Rect rect() const;
  // The four corners in world space (screen pixels under a screen canvas): bottom left, top
  // left, top right, bottom right.
  std::array<Vector3, 4> GetWorldCorners() const;
  // The screen area it covers (the bounding box of its world corners).
  Rect screenRect() const;

  // Re-bases the position on the parent's current rectangle so anchoredPosition holds after
  // the parent's size changed. The UI system calls it before it draws or tests the pointer.
  void Sync();

 private:
  friend class UiSystem;
  Vector2 ComputeAnchorReference() const;
  Vector2 CurrentReference() const;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100.0f, 100.0f};
  // The anchor point the local position was last based on, and under which parent.
  Vector2 reference_{0, 0};
  const Transform* referenceParent_ = nullptr;
  bool referenceKnown_ = false;
};

}  // namespace engine
