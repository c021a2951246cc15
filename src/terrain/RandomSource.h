#pragma once

#include <cstdint>
#include <random>

namespace orbwander {

// The generator's uniform integer draws. Seeded from the clock unless a seed is given, so
// that a level tool or a test can reproduce a map.
class RandomSource {
 public:
  RandomSource();
  explicit RandomSource(std::uint64_t seed);

  // lo <= value < hi; lo when hi equals lo. hi below lo is std::invalid_argument.
  std::int32_t Next(std::int32_t lo, std::int32_t hi);
  // 0 <= value < 2^31 - 1.
  std::int32_t Next();

 private:
  std::mt19937_64 engine_;
};

}  // namespace orbwander
