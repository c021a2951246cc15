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

// On the game screen: when the level is won, keeps its time as the level's best when it beats
// it, and writes this run's time beside the best on the won panel; when the time runs out,
// the level's best on the time-out panel. The time is the level's elapsed time, as the end
// panels show it.
class WinTimes : public engine::Component {
 public:
  struct Outcome {
    std::int32_t level = 0;
    std::int64_t run = 0;            // hundredths of a second
    std::optional<BestTime> before;  // the best before this run
    bool newBest = false;
  };

  engine::Ref<engine::Text> wonLine;
  engine::Ref<engine::Text> timeUpLine;
  // Off for a run that is not the player's own (one played back): its time is shown, not kept.
  bool recordsWins = true;

  void OnFrame() override;

  // This level's win once it is won, this scene.
  const std::optional<Outcome>& outcome() const { return outcome_; }

 private:
  std::optional<Outcome> outcome_;
  bool timeUpShown_ = false;
};

}  // namespace orbwander
