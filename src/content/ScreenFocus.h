#pragma once

#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace engine {
class Button;
class GameObject;
class Sprite;
}  // namespace engine

namespace orbwander::content {

// The keyboard's and the gamepad's way through a panel's buttons: one button of the panel on
// screen has the focus, drawn with the focus picture instead of its own, and the player moves
// it and presses it. Panels are registered by the screens that build them; at most one of
// them is shown at a time (a question stands in for the pause panel).
class ScreenFocus {
 public:
  static constexpr const char* kFocusPicture = "GUI/button-focus";

  // `first` is the button that has the focus each time the panel comes up: the one Return or
  // A should press without thinking (Resume, Next level; on a question, the one that keeps
  // what the player has).
  void Add(engine::GameObject& panel, const std::vector<engine::Button*>& buttons, int first = 0);

  // Picks the panel on screen, moves its focus by `step` buttons (wrapping round) and draws it.
  void Update(int step);
  // The focused button of the panel on screen; none without one.
  engine::Button* focused() const;
  // The panel on screen, if any of those registered.
  engine::GameObject* shownPanel() const;

 private:
  struct Entry {
    engine::Ref<engine::Button> button;
    std::shared_ptr<engine::Sprite> own;  // the button's picture without the focus
  };
  struct Group {
    engine::Ref<engine::GameObject> panel;
    std::vector<Entry> buttons;
    int first = 0;
  };

  Group* Shown();
  void Draw();

  std::vector<Group> groups_;
  Group* current_ = nullptr;
  int index_ = 0;
  std::shared_ptr<engine::Sprite> focusSprite_;
};

}  // namespace orbwander::content
