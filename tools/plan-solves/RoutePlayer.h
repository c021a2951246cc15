#pragma once

#include <ostream>
#include <set>
#include <vector>

#include "LevelDesign.h"
#include "engine/input/InputBackend.h"
#include "engine/input/KeyCode.h"

namespace orbwander::tools {

// Plays a level's route as a player at the keyboard would: each frame it looks at the marble
// and holds the arrow keys that bring its velocity towards the next step of the route. Every
// change of the keys is written as a line of an input script, so that the same run can be
// played again from the script alone. When the level is won it asks to quit.
class RoutePlayer : public engine::InputBackend {
 public:
  // Writes the script to `script` and a line per route step reached to `log`.
  RoutePlayer(std::vector<RouteStep> route, std::ostream& script, std::ostream& log);

  void Poll(engine::RawInput& raw, int frame, double time) override;

  bool won() const { return wonFrame_ > 0; }
  int wonFrame() const { return wonFrame_; }
  // The step the marble was heading for when the run ended (route size: all done).
  std::size_t step() const { return step_; }

 private:
  // The keys to hold this frame; none once the level is over.
  std::set<engine::KeyCode> Steer();
  void Hold(engine::RawInput& raw, const std::set<engine::KeyCode>& keys, int frame);

  std::vector<RouteStep> route_;
  std::ostream& script_;
  std::ostream& log_;
  int frame_ = 0;
  std::size_t step_ = 0;
  int waited_ = 0;
  int wonFrame_ = 0;
};

}  // namespace orbwander::tools
