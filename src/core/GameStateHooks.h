#pragma once

#include <functional>
#include <string>

#include "core/ControlType.h"

namespace orbwander {

class GameState;
class VornMap;

// Steps that higher layers add to the game state; each layer fills its hook when it starts.
// An empty hook means that layer is not part of this program (tests, tools).
struct GameStateHooks {
  // The map manager's current map.
  std::function<VornMap*()> getVornMap;
  // Runs after every setCurrentControlType (the tutorial stops its hint).
  std::function<void(ControlType)> controlTypeSet;
  // True while something holds the level clock (the walk-through, so a newcomer can learn
  // at their own pace); the state of play runs on as usual.
  std::function<bool()> clockHeld;
  // The games-service sign-in, its outcome, and the host's package query.
  std::function<void(GameState&)> initPlayService;
  std::function<void(GameState&, bool)> signInCallback;
  std::function<bool(const std::string&)> isAppInstalled;

  static GameStateHooks& Current();
};

}  // namespace orbwander
