#pragma once

#include "app/NewcomerHands.h"

namespace engine {
class World;
}

namespace orbwander::app {

struct NewcomerOptions {
  Hands hands = Hands::Keyboard;
  int levels = 1;            // levels played from the title screen before the newcomer closes the game
  double mostSeconds = 300;  // game time after which the run gives up
};

// A headless run from the title screen played by a newcomer (NewcomerPlayer) with one device
// in fixed 1/60 s frames. Prints a line per event it saw ("newcomer: level 1 won with ...")
// and a last line telling how it ended. Returns 0 when the newcomer closed the game itself,
// 1 when it ran out of time first. The world must be prepared for a headless run.
int RunNewcomer(engine::World& world, const NewcomerOptions& options);

}  // namespace orbwander::app
