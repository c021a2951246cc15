#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "progress/BestTimes.h"

namespace engine {
class Text;
}

namespace orbwander {

// On the title screen's level chooser: the best time of the level it shows ("Best 0:42.15",
// "Not won yet"), following the player through the levels. The file is read once, when the
// title opens.
class ChooserBestTime : public engine::Component {
 public:
  engine::Ref<engine::Text> line;

  void OnFrame() override;

 private:
  std::optional<BestTimes> times_;
  std::int32_t shownLevel_ = 0;
};

}  // namespace orbwander
