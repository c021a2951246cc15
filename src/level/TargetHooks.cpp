/*
 * Holds the one shared set of hooks, created on the first call.
 */
#include "level/TargetHooks.h"

namespace orbwander {

TargetHooks& TargetHooks::Current() {
  static TargetHooks hooks;
  return hooks;
}

}  // namespace orbwander
