#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace orbwander {

// Identifies a tile: its x and z on the grid.
struct TileKey {
  std::int64_t x = 0;
  std::int64_t z = 0;

  friend bool operator==(const TileKey&, const TileKey&) = default;
};

struct TileKeyHash {
  std::size_t operator()(const TileKey& key) const noexcept {
    // Mix both halves so that grids (small x and z) spread over the buckets.
    std::uint64_t h = static_cast<std::uint64_t>(key.x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(key.z) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    return static_cast<std::size_t>(h);
  }
};

}  // namespace orbwander
