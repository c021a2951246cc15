/*
 * Stores the screen size, each side raised to at least 1, in two independent atomics.
 */
#include "engine/platform/Screen.h"

#include <algorithm>

namespace engine {

void Screen::SetSize(int width, int height) {
  width_.store(std::max(width, 1), std::memory_order_relaxed);
  height_.store(std::max(height, 1), std::memory_order_relaxed);
}

}  // namespace engine
