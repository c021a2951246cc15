#pragma once

#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Text;
}

namespace orbwander {

// Shows the game state's measured frame rate as "fps:<n>", at most once a second of real time.
class InfoFpsText : public engine::Component {
 public:
  static constexpr double kUpdateInterval = 1.0;
  static constexpr const char* kPrefix = "fps:";

  engine::Ref<engine::Text> text;  // the text widget on this object unless the scene sets one
  double lasttime = 0;

  void OnFirstFrame() override;
  void OnFrame() override;

  // The text for a frame rate: rounded half to even; none when it is not a finite number that
  // fits a 32-bit signed integer.
  static std::optional<std::string> Format(double fps);
};

}  // namespace orbwander
