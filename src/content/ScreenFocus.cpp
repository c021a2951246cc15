/*
 * Keeps one focused button among the groups of buttons added to it, and shows it by swapping
 * sprites. Update picks the group to use, moves the index by the given step and redraws, while
 * focused() reports the result. Sprites are remembered in Add, so each button can get its own back
 * when the focus leaves it.
 */
#include "content/ScreenFocus.h"

#include <algorithm>

#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace orbwander::content {

void ScreenFocus::Add(engine::GameObject& panel, const std::vector<engine::Button*>& buttons, int first) {
  if (!focusSprite_) focusSprite_ = engine::Sprite::Create(engine::Texture::Load(kFocusPicture));
  Group group;
  group.panel = &panel;
  for (engine::Button* button : buttons) {
    const auto* image = button->gameObject().GetComponent<engine::Image>();
    group.buttons.push_back({button, image ? image->sprite : nullptr});
  }
  group.first = first;
  groups_.push_back(std::move(group));
  // Growing the vector may move the groups and leave this pointer dangling; null also makes the
  // next Update start again at the group's first button.
  current_ = nullptr;
}

ScreenFocus::Group* ScreenFocus::Shown() {
  for (Group& group : groups_) {
    const engine::GameObject* panel = group.panel.get();
    // The group added earliest wins when several panels are active, and empty groups are skipped,
    // which keeps the clamp and the modulo in Update valid.
    if (panel && panel->activeInHierarchy() && !group.buttons.empty()) return &group;
  }
  return nullptr;
}

void ScreenFocus::Update(int step) {
  Group* shown = Shown();
  if (shown != current_) {
    current_ = shown;
    if (shown) index_ = std::clamp(shown->first, 0, static_cast<int>(shown->buttons.size()) - 1);
  }
  if (current_ && step != 0) {
    const int count = static_cast<int>(current_->buttons.size());
    // A button that cannot be pressed now (hidden, switched off) is passed over.
    for (int tries = 0; tries < count; ++tries) {
      // Wraps both ways: with 4 buttons, index 0 and step -1 give -1, then 3. If no button can be
      // pressed, count steps lead back to the starting index.
      index_ = ((index_ + step) % count + count) % count;
      const engine::Button* button = current_->buttons[static_cast<std::size_t>(index_)].button.get();
      if (button && button->IsInteractable()) break;
    }
  }
  Draw();
}

void ScreenFocus::Draw() {
  for (Group& group : groups_) {
    for (std::size_t i = 0; i < group.buttons.size(); ++i) {
      const Entry& entry = group.buttons[i];
      engine::Button* button = entry.button.get();
      auto* image = button ? button->gameObject().GetComponent<engine::Image>() : nullptr;
      if (!image) continue;
      const bool focused = &group == current_ && static_cast<int>(i) == index_;
      const std::shared_ptr<engine::Sprite>& wanted = focused && focusSprite_ ? focusSprite_ : entry.own;
      if (image->sprite != wanted) image->sprite = wanted;
    }
  }
}

engine::Button* ScreenFocus::focused() const {
  if (!current_) return nullptr;
  const engine::GameObject* panel = current_->panel.get();
  // The panel may have closed since the last Update, so its button is no longer offered.
  if (!panel || !panel->activeInHierarchy()) return nullptr;
  return current_->buttons[static_cast<std::size_t>(index_)].button.get();
}

engine::GameObject* ScreenFocus::shownPanel() const { return current_ ? current_->panel.get() : nullptr; }

}  // namespace orbwander::content
