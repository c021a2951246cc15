/*
 * Places a rectangle relative to its parent's by anchors, pivot and offset. The Transform's local
 * position is the only stored position; the anchored position is that minus a reference point
 * derived from the parent's size. The reference last used is remembered, so Sync can move the
 * object when the parent's size changes.
 */
#include "engine/ui/RectTransform.h"

#include "engine/scene/GameObject.h"

namespace engine {
namespace {

// The size and pivot of the rectangle that lays out the children of `object`. An object
// without a rectangle transform passes its parent's rectangle through unchanged.
struct LayoutFrame {
  Vector2 size{0, 0};
  Vector2 pivot{0.5f, 0.5f};
};

LayoutFrame FrameOf(const Transform* t) {
  while (t) {
    if (const auto* rt = t->gameObject().GetComponent<RectTransform>()) return {rt->size(), rt->pivot()};
    t = t->parent();
  }
  // With no rectangle above, the size is zero: anchors then have no effect and a rectangle's size
  // is just its sizeDelta_.
  return {};
}

}  // namespace

RectTransform& RectTransform::Of(GameObject& object) {
  if (auto* existing = object.GetComponent<RectTransform>()) return *existing;
  return *object.AddComponent<RectTransform>();
}

void RectTransform::SetAnchorMin(const Vector2& v) {
  // Read before the anchor changes, then applied against the new reference, so the anchored
  // position survives while the local position moves. The other anchor and pivot setters work the
  // same way.
  const Vector2 keep = anchoredPosition();
  anchorMin_ = v;
  SetAnchoredPosition(keep);
}

void RectTransform::SetAnchorMax(const Vector2& v) {
  const Vector2 keep = anchoredPosition();
  anchorMax_ = v;
  SetAnchoredPosition(keep);
}

void RectTransform::SetAnchors(const Vector2& min, const Vector2& max) {
  const Vector2 keep = anchoredPosition();
  anchorMin_ = min;
  anchorMax_ = max;
  SetAnchoredPosition(keep);
}

void RectTransform::SetPivot(const Vector2& v) {
  const Vector2 keep = anchoredPosition();
  pivot_ = v;
  SetAnchoredPosition(keep);
}

Vector2 RectTransform::ComputeAnchorReference() const {
  const LayoutFrame parent = FrameOf(transform().parent());
  // Local coordinates have their origin at the parent's pivot. For a 200x100 parent with a centred
  // pivot this corner is (-100, -50), and both anchors at (1, 1) give the reference (100, 50).
  const Vector2 parentMin = -parent.pivot * parent.size;
  const Vector2 areaMin = parentMin + parent.size * anchorMin_;
  const Vector2 areaMax = parentMin + parent.size * anchorMax_;
  return areaMin + (areaMax - areaMin) * pivot_;
}

Vector2 RectTransform::CurrentReference() const {
  // After a parent's resize the local position still belongs to the old reference until Sync runs,
  // so a fresh one would give a false offset. Under a new parent the remembered one no longer
  // applies.
  if (referenceKnown_ && referenceParent_ == transform().parent()) return reference_;
  return ComputeAnchorReference();
}

Vector2 RectTransform::anchoredPosition() const { return Vector2(transform().localPosition()) - CurrentReference(); }

void RectTransform::SetAnchoredPosition(const Vector2& p) {
  const Vector2 ref = ComputeAnchorReference();
  const Vector3 local = transform().localPosition();
  transform().SetLocalPosition(Vector3(ref + p, local.z));
  reference_ = ref;
  referenceParent_ = transform().parent();
  referenceKnown_ = true;
}

// Shifts the object by the change in its reference. Anchored to the right edge of a centred parent
// that grows from 200 to 300 wide, it moves from reference 100 to 150, so 50 to the right. On the
// first call or under a new parent it only records the reference and moves nothing.
void RectTransform::Sync() {
  const Vector2 ref = ComputeAnchorReference();
  if (referenceKnown_ && referenceParent_ == transform().parent() && ref != reference_) {
    const Vector3 local = transform().localPosition();
    transform().SetLocalPosition(Vector3(Vector2(local) + ref - reference_, local.z));
  }
  reference_ = ref;
  referenceParent_ = transform().parent();
  referenceKnown_ = true;
}

Vector2 RectTransform::size() const {
  const LayoutFrame parent = FrameOf(transform().parent());
  // Anchors 0 and 1 in a parent 200 wide with a delta of -20 give 180; equal anchors give the
  // delta alone.
  return (anchorMax_ - anchorMin_) * parent.size + sizeDelta_;
}

Rect RectTransform::rect() const {
  const Vector2 s = size();
  const Vector2 lo = -pivot_ * s;
  return {lo.x, lo.y, s.x, s.y};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  const Rect r = rect();
  const Matrix4& m = transform().localToWorldMatrix();
  auto corner = [&](float x, float y) { return Vector3(m * Vector4(x, y, 0, 1)); };
  return {corner(r.xMin(), r.yMin()), corner(r.xMin(), r.yMax()), corner(r.xMax(), r.yMax()),
          corner(r.xMax(), r.yMin())};
}

// The upright box around all four corners, since rotation or a negative scale can make any of them
// the lowest. World x and y serve directly as screen pixels.
Rect RectTransform::screenRect() const {
  const auto corners = GetWorldCorners();
  Vector2 lo(corners[0]), hi(corners[0]);
  for (const Vector3& c : corners) {
    lo = glm::min(lo, Vector2(c));
    hi = glm::max(hi, Vector2(c));
  }
  return Rect::MinMax(lo, hi);
}

}  // namespace engine
