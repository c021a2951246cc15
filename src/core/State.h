#pragma once

#include <cstdint>

namespace orbwander {

// The state of play, stored as a 32-bit integer.
enum class State : std::int32_t { INIT = 0, START, PAUSE, RUNNING, ENDLEVEL, ENDGAME, QUIT, LOADING, VIDEO };

}  // namespace orbwander
