#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "terrain/VornMap.h"

namespace orbwander::tool {

// A top view of a map: north up, one square of pixels per tile, heights as colours from
// blue (low) through green and yellow to red (high), holes dark, targets as white crosses,
// the start tile outlined in magenta.
class MapPicture {
 public:
  static constexpr std::int64_t kMaxTilesAcross = 8192;
  static constexpr int kMaxPixelsAcross = 4096;
  static constexpr int kMaxTilePixels = 16;

  // Throws std::runtime_error for an empty map or one wider than kMaxTilesAcross.
  static MapPicture Of(const VornMap& map);
  // Throws std::runtime_error naming the path when the file cannot be written.
  void SavePng(const std::string& path) const;

  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // width * height * 3
};

}  // namespace orbwander::tool
