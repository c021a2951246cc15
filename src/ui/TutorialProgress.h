#pragma once

#include "engine/scene/Component.h"
#include "ui/Tutorial.h"

namespace orbwander {

class GameState;

// How far the walk-through got in this run of the program. It sits on the game state's
// object, which outlives scene loads, so trying level 1 again (or coming back to it from the
// title screen) goes on from the first step not yet done instead of starting over. Only the
// end of the walk-through is stored in the settings.
class TutorialProgress : public engine::Component {
 public:
  Tutorial::Step reached = Tutorial::Step::MOVE;

  // The progress kept with this game state; added the first time it is asked for.
  static TutorialProgress& Of(GameState& gs);
  // The step a new walk-through starts at. The editing steps need the pause, so a player who
  // left off in one of them is asked to pause first; `after` is where the pause step leads.
  static Tutorial::Step StartingStep(Tutorial::Step reached, Tutorial::Step& after);
};

}  // namespace orbwander
