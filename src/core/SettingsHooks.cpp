/*
 * Hands out one shared set of hooks, created empty on first use.
 */
#include "core/SettingsHooks.h"

namespace orbwander {

SettingsHooks& SettingsHooks::Current() {
  static SettingsHooks hooks;
  return hooks;
}

}  // namespace orbwander
