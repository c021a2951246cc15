/*
 * Draws uniform integers from one 64-bit Mersenne Twister, so a fixed seed replays the same draws
 * only when the calls come in the same order.
 */
#include "terrain/RandomSource.h"

#include <chrono>
#include <stdexcept>

namespace orbwander {

RandomSource::RandomSource()
    : engine_(static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count())) {}

RandomSource::RandomSource(std::uint64_t seed) : engine_(seed) {}

std::int32_t RandomSource::Next(std::int32_t lo, std::int32_t hi) {
  if (hi < lo) throw std::invalid_argument("RandomSource::Next: upper bound below lower bound");
  if (hi == lo) return lo;
  // Both ends are inclusive, hence hi - 1: Next(0, 3) draws 0, 1 or 2.
  std::uniform_int_distribution<std::int32_t> draw(lo, hi - 1);
  return draw(engine_);
}

std::int32_t RandomSource::Next() {
  std::uniform_int_distribution<std::int32_t> draw(0, 2147483646);
  return draw(engine_);
}

}  // namespace orbwander
