#pragma once

#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Text;
}

namespace orbwander {

// Shows the frame rate as "fps:<n>", at most once a second of real time: the frames drawn
// over the real time they took since the last update, so a paused game (time scale 0) shows
// what it draws, not the game state's scaled figure. Shown only when the player asks for it:
// the show_fps key (F3) switches it, ui.show_fps = true in the configuration shows it from the
// start; the choice holds across scenes for the rest of the run.
class InfoFpsText : public engine::Component {
 public:
  static constexpr double kUpdateInterval = 1.0;
  static constexpr const char* kPrefix = "fps:";
  static constexpr const char* kShowConfig = "ui.show_fps";

  engine::Ref<engine::Text> text;  // the text widget on this object unless the scene sets one
  double lasttime = 0;

  void OnFirstFrame() override;
  void OnFrame() override;

  // The text for a frame rate: rounded half to even; none when it is not a finite number that
  // fits a 32-bit signed integer.
  static std::optional<std::string> Format(double fps);

  // Whether the figure is shown: the configuration's choice until the player switches it.
  static bool Shown();
  static void SetShown(bool shown);
  // Back to the configuration's choice, read again at the next question (a new run's start).
  static void ForgetShown();

 private:
  void ShowState();

  int frames_ = 0;
  double frameTime_ = 0;  // real seconds those frames took, since the last update
  std::optional<double> lastFrame_;
  static inline std::optional<bool> shown_;
};

}  // namespace orbwander
