#pragma once

#include <functional>
#include <string>

#include "engine/scene/Math.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Toggle;
}  // namespace engine

namespace orbwander::content::ui {

// Where an element sits in its parent: anchors and pivot as fractions, position and size in
// canvas units (the screen canvas is laid out for 800 by 480 and scales from there).
struct Placement {
  engine::Vector2 anchorMin{0.5f, 0.5f};
  engine::Vector2 anchorMax{0.5f, 0.5f};
  engine::Vector2 pivot{0.5f, 0.5f};
  engine::Vector2 position{0, 0};
  engine::Vector2 size{100, 100};
};

// A fixed-size element pinned to one point of its parent (pivot on that point, so {1, 1}
// keeps it inside the top-right corner).
Placement At(engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size);
// An element that stretches over a part of its parent, inset by margin on every side.
Placement Stretch(engine::Vector2 anchorMin = {0, 0}, engine::Vector2 anchorMax = {1, 1}, float margin = 0);

inline constexpr engine::Vector4 kWhite{1, 1, 1, 1};
inline constexpr engine::Vector4 kTextDark{0.13f, 0.15f, 0.2f, 1};
inline constexpr engine::Vector4 kTextLight{0.95f, 0.96f, 0.98f, 1};

engine::GameObject* Element(const std::string& name, engine::GameObject& parent, const Placement& at);
// A picture from the packaged resources ("GUI/pause"); a missing one shows as its colour.
engine::Image* Picture(const std::string& name, engine::GameObject& parent, const Placement& at,
                       const std::string& resource, const engine::Vector4& color = kWhite);
engine::Image* Plain(const std::string& name, engine::GameObject& parent, const Placement& at,
                     const engine::Vector4& color);
engine::Text* Label(const std::string& name, engine::GameObject& parent, const Placement& at, const std::string& text,
                    int fontSize, const engine::Vector4& color = kTextLight);
// A label with a dark rim around its letters, for titles drawn straight over the 3D scene.
engine::Text* TitleLabel(const std::string& name, engine::GameObject& parent, const Placement& at,
                         const std::string& text, int fontSize, const engine::Vector4& color = kTextLight);
// A square button that shows a pictogram.
engine::Button* IconButton(const std::string& name, engine::GameObject& parent, const Placement& at,
                           const std::string& icon, std::function<void()> onClick);
// A wide button with a caption on the button picture.
engine::Button* TextButton(const std::string& name, engine::GameObject& parent, const Placement& at,
                           const std::string& caption, std::function<void()> onClick);
// A pictogram that switches on and off: a check mark in its corner shows it is on; off, the
// pictogram is dimmed and struck through.
engine::Toggle* IconToggle(const std::string& name, engine::GameObject& parent, const Placement& at,
                           const std::string& icon, std::function<void(bool)> onChanged);
// A bar on a dark plate: a pictogram at its left, the track with its fill, and at its right
// the figure it stands for ("42 s", "2 / 5") in large letters.
struct BarParts {
  engine::Image* fill = nullptr;
  engine::Text* value = nullptr;
};
BarParts Bar(const std::string& name, engine::GameObject& parent, const Placement& at, const std::string& icon,
             const engine::Vector4& fillColor);
// A dark rounded panel behind a group of widgets.
engine::GameObject* Panel(const std::string& name, engine::GameObject& parent, const Placement& at);
// A wide dark rounded plate behind a line or two of text over the scene.
engine::GameObject* Plate(const std::string& name, engine::GameObject& parent, const Placement& at);

inline constexpr engine::Vector4 kOutline{0.04f, 0.05f, 0.08f, 1};

}  // namespace orbwander::content::ui
