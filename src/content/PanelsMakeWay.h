#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace orbwander {
class Editor;
class Tutorial;
}  // namespace orbwander

namespace orbwander::content {

// While the game is paused and played with keys or a pad, a panel standing over the selected
// tile, or over the ring of the walk-through's editing step, fades so the player sees the tile
// through it. The camera stays where the player left it, so a ring may well lie behind the
// pause or the editor panel. The panel's buttons still answer.
class PanelsMakeWay : public engine::Component {
 public:
  static constexpr float kFaded = 0.25f;

  std::vector<engine::Ref<engine::GameObject>> covers;  // each gets an engine::Fade
  engine::Ref<Editor> editor;
  engine::Ref<Tutorial> tutorial;

  void OnFrame() override;
};

}  // namespace orbwander::content
