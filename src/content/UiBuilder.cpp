#include "content/UiBuilder.h"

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

constexpr float kCheckShare = 0.42f;  // of a toggle's side
constexpr float kBarIconGap = 4.0f;
constexpr float kCaptionShare = 0.45f;  // caption height, of the button's height
constexpr float kShadowShare = 0.05f;   // shadow offset, of the font size
constexpr engine::Vector4 kShadow{0, 0, 0, 0.55f};

std::shared_ptr<engine::Sprite> SpriteOf(const std::string& resource) {
  return engine::Sprite::Create(engine::Texture::Load(resource));
}

}  // namespace

Placement At(engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size) {
  return Placement{anchor, anchor, anchor, position, size};
}

Placement Stretch(engine::Vector2 anchorMin, engine::Vector2 anchorMax, float margin) {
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

engine::Image* Picture(const std::string& name, engine::GameObject& parent, const Placement& at,
                       const std::string& resource, const engine::Vector4& color) {
  auto* image = Element(name, parent, at)->AddComponent<engine::Image>();
  image->sprite = SpriteOf(resource);
  image->color = color;
  return image;
}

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
  label->raycastTarget = false;
  return label;
}

engine::Text* TitleLabel(const std::string& name, engine::GameObject& parent, const Placement& at,
                         const std::string& text, int fontSize, const engine::Vector4& color) {
  // A soft dark copy behind the text keeps it readable over a bright sky or a light tile.
  Placement behind = at;
  behind.position += engine::Vector2(fontSize * kShadowShare, -fontSize * kShadowShare);
  Label(name + "Shadow", parent, behind, text, fontSize, kShadow);
  return Label(name, parent, at, text, fontSize, color);
}

engine::Button* IconButton(const std::string& name, engine::GameObject& parent, const Placement& at,
                           const std::string& icon, std::function<void()> onClick) {
  engine::Image* picture = Picture(name, parent, at, icon);
  auto* button = picture->gameObject().AddComponent<engine::Button>();
  if (onClick) button->onClick.AddListener(std::move(onClick));
  return button;
}

engine::Button* TextButton(const std::string& name, engine::GameObject& parent, const Placement& at,
                           const std::string& caption, std::function<void()> onClick) {
  engine::Image* back = Picture(name, parent, at, "GUI/button");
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
  engine::Image* mark = Picture("Checkmark", picture->gameObject(), At({1, 0}, {0, 0}, {side, side}), "GUI/check");
  mark->raycastTarget = false;
  auto* toggle = picture->gameObject().AddComponent<engine::Toggle>();
  toggle->graphic = mark;
  if (onChanged) toggle->onValueChanged.AddListener(std::move(onChanged));
  auto* shade = picture->gameObject().AddComponent<ToggleShade>();
  shade->toggle = toggle;
  shade->icon = picture;
  return toggle;
}

engine::Image* Bar(const std::string& name, engine::GameObject& parent, const Placement& at, const std::string& icon,
                   const engine::Vector4& fillColor) {
  engine::GameObject* bar = Element(name, parent, at);
  const float side = at.size.y;
  Picture("Icon", *bar, At({0, 0.5f}, {0, 0}, {side, side}), icon)->raycastTarget = false;
  Placement track = Stretch();
  track.anchorMin = {0, 0.25f};
  track.anchorMax = {1, 0.75f};
  track.pivot = {1, 0.5f};
  track.size = {-(side + kBarIconGap), 0};
  Picture("Back", *bar, track, "GUI/bar-back")->raycastTarget = false;
  engine::Image* fill = Picture("Fill", *bar, track, "GUI/bar-fill", fillColor);
  fill->raycastTarget = false;
  fill->fillAmount = 0;
  return fill;
}

engine::GameObject* Panel(const std::string& name, engine::GameObject& parent, const Placement& at) {
  return &Picture(name, parent, at, "GUI/panel")->gameObject();
}

}  // namespace orbwander::content::ui
