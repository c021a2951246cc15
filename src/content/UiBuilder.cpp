/*
 * Assembles user interface elements as children of a given parent. Element turns a Placement into
 * a laid-out child object; Picture, Plain and Label put one visible component on it, and the
 * buttons, toggle and bar are stacked from those. The stacked widgets work out their inner sizes
 * from the placement's size, so they need a fixed size as At gives, not the zero or negative one
 * of Stretch. The builders keep no record of what they make: a caller that wants to change a
 * widget later has to hold on to the returned pointer.
 */
#include "content/UiBuilder.h"

#include <algorithm>

#include "content/ToggleShade.h"

#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace orbwander::content::ui {

namespace {

constexpr float kCheckShare = 0.42f;    // of a toggle's side
constexpr float kCaptionShare = 0.45f;  // caption height, of the button's height
// With this share the minimum below takes over for fonts under 25: size 20 would give 0.8 and gets
// 1, while size 40 gets 1.6.
constexpr float kOutlineShare = 0.04f;  // rim width, of the font size
constexpr float kMinOutline = 1.0f;
// Inside a bar's plate, in canvas units.
constexpr float kBarPadding = 6.0f;
constexpr float kBarGap = 6.0f;
// A fixed width, so the track takes up whatever the plate's width leaves over.
constexpr float kBarValueWidth = 72.0f;
constexpr float kTrackShare = 0.4f;   // of the plate's height
constexpr float kValueShare = 0.62f;  // the figure's font size, of the plate's height

// Creates a new sprite on each call, so two widgets with the same resource don't share a sprite
// object.
std::shared_ptr<engine::Sprite> SpriteOf(const std::string& resource) {
  return engine::Sprite::Create(engine::Texture::Load(resource));
}

}  // namespace

// Both anchors and the pivot get the same point, so the size is the element's real size and the
// position is the offset from that point. At({1, 1}, {-10, -10}, {50, 50}) leaves 10 units free to
// the right and above.
Placement At(engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size) {
  return Placement{anchor, anchor, anchor, position, size};
}

Placement Stretch(engine::Vector2 anchorMin, engine::Vector2 anchorMax, float margin) {
  // With the anchors apart, the size is a difference to the span between them: a margin of 8 gives
  // -16, so a span of 200 becomes 184. The centred pivot and zero position split the inset evenly
  // between opposite sides.
  return Placement{anchorMin, anchorMax, {0.5f, 0.5f}, {0, 0}, {-2 * margin, -2 * margin}};
}

engine::GameObject* Element(const std::string& name, engine::GameObject& parent, const Placement& at) {
  engine::GameObject* element = engine::GameObject::Create(name, &parent);
  engine::RectTransform& rect = engine::RectTransform::Of(*element);
  rect.SetAnchors(at.anchorMin, at.anchorMax);
  rect.SetPivot(at.pivot);
  rect.SetSizeDelta(at.size);
  rect.SetAnchoredPosition(at.position);
  return element;
}

// Leaves raycastTarget as the Image sets it; the builders here that use a picture only as
// decoration turn it off themselves.
engine::Image* Picture(const std::string& name, engine::GameObject& parent, const Placement& at,
                       const std::string& resource, const engine::Vector4& color) {
  auto* image = Element(name, parent, at)->AddComponent<engine::Image>();
  image->sprite = SpriteOf(resource);
  image->color = color;
  return image;
}

// No sprite is assigned, so the rectangle shows in its colour alone.
engine::Image* Plain(const std::string& name, engine::GameObject& parent, const Placement& at,
                     const engine::Vector4& color) {
  auto* image = Element(name, parent, at)->AddComponent<engine::Image>();
  image->color = color;
  return image;
}

engine::Text* Label(const std::string& name, engine::GameObject& parent, const Placement& at, const std::string& text,
                    int fontSize, const engine::Vector4& color) {
  auto* label = Element(name, parent, at)->AddComponent<engine::Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->color = color;
  label->alignment = engine::TextAnchor::MiddleCenter;
  // A caption lies over its button, so it must not catch the pointer in the button's place.
  label->raycastTarget = false;
  return label;
}

engine::Text* TitleLabel(const std::string& name, engine::GameObject& parent, const Placement& at,
                         const std::string& text, int fontSize, const engine::Vector4& color) {
  // The rim keeps the letters readable over a bright sky as over a dark tile.
  engine::Text* label = Label(name, parent, at, text, fontSize, color);
  label->outlineColor = kOutline;
  label->outlineWidth = std::max(kMinOutline, static_cast<float>(fontSize) * kOutlineShare);
  return label;
}

engine::Button* IconButton(const std::string& name, engine::GameObject& parent, const Placement& at,
                           const std::string& icon, std::function<void()> onClick) {
  engine::Image* picture = Picture(name, parent, at, icon);
  // The button sits on the picture's own object, so the clickable area is the picture's rectangle.
  auto* button = picture->gameObject().AddComponent<engine::Button>();
  // An empty function is left out, because calling an empty std::function throws.
  if (onClick) button->onClick.AddListener(std::move(onClick));
  return button;
}

engine::Button* TextButton(const std::string& name, engine::GameObject& parent, const Placement& at,
                           const std::string& caption, std::function<void()> onClick) {
  engine::Image* back = Picture(name, parent, at, "GUI/button");
  // Rounded down to a whole size: a button 48 high gives 21.6, so 21.
  const int fontSize = static_cast<int>(at.size.y * kCaptionShare);
  Label("Caption", back->gameObject(), Stretch(), caption, fontSize, kTextDark);
  auto* button = back->gameObject().AddComponent<engine::Button>();
  if (onClick) button->onClick.AddListener(std::move(onClick));
  return button;
}

engine::Toggle* IconToggle(const std::string& name, engine::GameObject& parent, const Placement& at,
                           const std::string& icon, std::function<void(bool)> onChanged) {
  engine::Image* picture = Picture(name, parent, at, icon);
  const float side = at.size.y * kCheckShare;
  // Pinned to the lower right corner and sized from the height: a toggle 50 high gets a mark of
  // 21.
  engine::Image* mark = Picture("Checkmark", picture->gameObject(), At({1, 0}, {0, 0}, {side, side}), "GUI/check");
  mark->raycastTarget = false;
  engine::Image* off = Picture("OffMark", picture->gameObject(), Stretch(), "GUI/off");
  // Covers the whole pictogram, so it would take the toggle's clicks if it were a raycast target.
  off->raycastTarget = false;
  auto* toggle = picture->gameObject().AddComponent<engine::Toggle>();
  toggle->graphic = mark;
  if (onChanged) toggle->onValueChanged.AddListener(std::move(onChanged));
  auto* shade = picture->gameObject().AddComponent<ToggleShade>();
  shade->toggle = toggle;
  shade->icon = picture;
  shade->offMark = off;
  // Run once by hand, after its three references are set, so the shade needn't wait for its first
  // frame to be applied.
  shade->OnFrame();
  return toggle;
}

// Lays the parts out from left to right. A plate of 300 by 40 gets a 28 unit icon at 6, a track
// from 40 to 216 (176 wide, 16 high) and the figure from 222 to 294. At that height the width must
// be above 124, or nothing is left for the track.
BarParts Bar(const std::string& name, engine::GameObject& parent, const Placement& at, const std::string& icon,
             const engine::Vector4& fillColor) {
  engine::GameObject* plate = Plate(name, parent, at);
  const float height = at.size.y;
  const float side = height - 2 * kBarPadding;
  // Anchor and pivot are both at the middle of the left edge, so x is where the part begins and it
  // stays centred vertically.
  const auto leftAt = [](float x, engine::Vector2 size) {
    return Placement{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {x, 0}, size};
  };
  Picture("Icon", *plate, leftAt(kBarPadding, {side, side}), icon)->raycastTarget = false;
  const float trackLeft = kBarPadding + side + kBarGap;
  const float trackWidth = at.size.x - trackLeft - kBarGap - kBarValueWidth - kBarPadding;
  engine::Image* back = Picture("Back", *plate, leftAt(trackLeft, {trackWidth, height * kTrackShare}), "GUI/bar-back");
  back->raycastTarget = false;
  BarParts parts;
  // The fill is a child of the track and stretches over it, so the caller moves only fillAmount
  // and leaves the rectangle alone.
  parts.fill = Picture("Fill", back->gameObject(), Stretch(), "GUI/bar-fill", fillColor);
  parts.fill->raycastTarget = false;
  parts.fill->fillAmount = 0;
  const Placement valueAt{{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-kBarPadding, 0}, {kBarValueWidth, height}};
  parts.value = Label("Value", *plate, valueAt, "", static_cast<int>(height * kValueShare));
  parts.value->alignment = engine::TextAnchor::MiddleRight;
  // A figure wider than its column stays on one line instead of breaking into a second one.
  parts.value->wrap = false;
  return parts;
}

engine::GameObject* Panel(const std::string& name, engine::GameObject& parent, const Placement& at) {
  return &Picture(name, parent, at, "GUI/panel")->gameObject();
}

// Unlike Panel, a plate takes no pointer hits, so it doesn't block what lies beneath it.
engine::GameObject* Plate(const std::string& name, engine::GameObject& parent, const Placement& at) {
  engine::Image* plate = Picture(name, parent, at, "GUI/plate");
  plate->raycastTarget = false;
  return &plate->gameObject();
}

}  // namespace orbwander::content::ui
