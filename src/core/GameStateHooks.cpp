/*
 * Hands out one shared set of hooks, created empty on first use.
 */
#include "core/GameStateHooks.h"

namespace orbwander {

GameStateHooks& GameStateHooks::Current() {
  static GameStateHooks hooks;
  return hooks;
}

}  // namespace orbwander
