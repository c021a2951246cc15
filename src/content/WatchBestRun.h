#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace orbwander::content {

// The "Watch the best run" button of the level chooser and of the level-complete panel: shown
// while the level the screen shows (the current level) has a kept replay, and plays it.
// Lives on the panel the button belongs to, so it looks only while that panel is shown.
class WatchBestRun : public engine::Component {
 public:
  static constexpr const char* kButtonName = "WatchBestRun";
  static constexpr const char* kCaption = "Watch the best run";
  // How often the replay file is looked for again while the same level is shown.
  static constexpr double kRecheckSeconds = 1.0;

  // Adds the button, hidden, to `parent` at `at`'s place, with this component on `holder`.
  static engine::Button* Add(engine::GameObject& holder, engine::GameObject& parent, float width, float height, float x,
                             float y, float anchorX, float anchorY);

  // Puts this component on `holder` for a button made elsewhere (none: nothing is shown).
  static void Attach(engine::GameObject& holder, engine::GameObject* madeButton);

  engine::Ref<engine::GameObject> button;

  void OnFrame() override;
  static void WatchCurrentLevel();

 private:
  std::int32_t checkedLevel_ = 0;
  double checkedAt_ = -1;
  bool has_ = false;
};

}  // namespace orbwander::content
