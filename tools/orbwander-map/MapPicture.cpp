/*
 * Turns a loaded map into an RGB pixel buffer and writes that buffer as a PNG. Of passes over the
 * tiles once for the bounds and the range of finite heights, picks a scale from the bounds, then
 * paints in layers: background, tiles, targets and last the start tile. Later layers overwrite
 * earlier ones, so their order decides what stays visible.
 */
#include "MapPicture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <stb/stb_image_write.h>

namespace orbwander::tool {

namespace {

struct Rgb {
  std::uint8_t r, g, b;
};

constexpr Rgb kBackground{0, 0, 0};
constexpr Rgb kHole{28, 24, 36};
constexpr Rgb kInvalid{128, 128, 128};  // a height that is not a finite number
constexpr Rgb kTarget{255, 255, 255};
constexpr Rgb kStart{255, 0, 255};

// Written as a negation so that NaN, which fails the comparison, counts as a hole too. Minus
// infinity is also caught here, which leaves plus infinity as the one value that gets kInvalid.
bool IsHole(const VornTile& tile) { return !(tile.c > -2.0f); }

// t must lie within 0 to 1, or a channel could leave the range of a byte; Ramp clamps before it
// calls.
Rgb Blend(Rgb a, Rgb b, float t) {
  const auto mix = [t](std::uint8_t x, std::uint8_t y) {
    return static_cast<std::uint8_t>(std::lround(static_cast<float>(x) + (static_cast<float>(y) - x) * t));
  };
  return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

// 0 -> blue, 1/3 -> green, 2/3 -> yellow, 1 -> red.
Rgb Ramp(float t) {
  constexpr Rgb stops[4] = {{40, 70, 200}, {50, 170, 60}, {230, 210, 60}, {210, 50, 40}};
  t = std::clamp(t, 0.0f, 1.0f) * 3.0f;
  // The cap of 2 keeps i + 1 inside stops when t is exactly 3. A height halfway up the range gives
  // t = 1.5, so i = 1 and an even mix of green and yellow: (140, 190, 60).
  const int i = std::min(2, static_cast<int>(t));
  return Blend(stops[i], stops[i + 1], t - static_cast<float>(i));
}

}  // namespace

MapPicture MapPicture::Of(const VornMap& map) {
  if (map.map.empty()) throw std::runtime_error("the map has no tiles to draw");
  std::int64_t minX = std::numeric_limits<std::int64_t>::max(), maxX = std::numeric_limits<std::int64_t>::min();
  std::int64_t minZ = minX, maxZ = maxX;
  float low = std::numeric_limits<float>::infinity(), high = -std::numeric_limits<float>::infinity();
  for (const auto& [key, tile] : map.map) {
    minX = std::min(minX, key.x);
    maxX = std::max(maxX, key.x);
    minZ = std::min(minZ, key.z);
    maxZ = std::max(maxZ, key.z);
    if (!IsHole(*tile) && std::isfinite(tile->c)) {
      low = std::min(low, tile->c);
      high = std::max(high, tile->c);
    }
  }
  // Unsigned differences: the keys may span more than the signed range.
  const std::uint64_t across = static_cast<std::uint64_t>(maxX) - static_cast<std::uint64_t>(minX) + 1;
  const std::uint64_t down = static_cast<std::uint64_t>(maxZ) - static_cast<std::uint64_t>(minZ) + 1;
  if (across > kMaxTilesAcross || down > kMaxTilesAcross) {
    throw std::runtime_error("the map is " + std::to_string(across) + " by " + std::to_string(down) +
                             " tiles; at most " + std::to_string(kMaxTilesAcross) + " a side can be drawn");
  }
  const int tilesAcross = static_cast<int>(across);
  const int tilesDown = static_cast<int>(down);
  // 50 tiles a side would allow 81 pixels each but get 16, a picture 800 pixels wide; 1000 tiles
  // get 4. Above 4096 tiles the division gives 0 and the clamp raises it to 1, so the picture then
  // exceeds kMaxPixelsAcross.
  const int scale = std::clamp(kMaxPixelsAcross / std::max(tilesAcross, tilesDown), 1, kMaxTilePixels);

  MapPicture picture;
  picture.width = tilesAcross * scale;
  picture.height = tilesDown * scale;
  picture.rgb.assign(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 3, 0);
  const auto put = [&picture](int px, int py, Rgb colour) {
    const std::size_t at =
        (static_cast<std::size_t>(py) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(px)) * 3;
    picture.rgb[at] = colour.r;
    picture.rgb[at + 1] = colour.g;
    picture.rgb[at + 2] = colour.b;
  };
  const auto fill = [&](std::int64_t x, std::int64_t z, Rgb colour) {
    const int ox = static_cast<int>(x - minX) * scale;
    const int oy = static_cast<int>(z - minZ) * scale;
    for (int dy = 0; dy < scale; ++dy) {
      for (int dx = 0; dx < scale; ++dx) put(ox + dx, oy + dy, colour);
    }
  };
  const auto inside = [&](std::int64_t x, std::int64_t z) { return x >= minX && x <= maxX && z >= minZ && z <= maxZ; };

  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) put(x, y, kBackground);
  }
  // On a flat map high - low is 0; dividing by 1 instead puts its tiles at the blue end of the
  // ramp.
  const float span = high > low ? high - low : 1.0f;
  for (const auto& [key, tile] : map.map) {
    Rgb colour = kHole;
    if (!IsHole(*tile)) colour = std::isfinite(tile->c) ? Ramp((tile->c - low) / span) : kInvalid;
    fill(key.x, key.z, colour);
  }
  if (map.initialVornTarget) {
    for (const auto& target : *map.initialVornTarget) {
      // put does no range check, so a target outside the bounds has to be dropped before it
      // becomes a pixel position.
      if (!inside(target->x, target->z)) continue;
      const int ox = static_cast<int>(target->x - minX) * scale;
      const int oy = static_cast<int>(target->z - minZ) * scale;
      if (scale < 3) {
        fill(target->x, target->z, kTarget);
        continue;
      }
      // Leaves the tile's outermost pixels alone, so the start outline drawn later does not cut
      // the cross: at scale 16, i runs from 1 to 14.
      for (int i = 1; i + 1 < scale; ++i) {
        put(ox + i, oy + i, kTarget);
        put(ox + scale - 1 - i, oy + i, kTarget);
      }
    }
  }
  if (inside(map.startx, map.startz)) {
    const int ox = static_cast<int>(map.startx - minX) * scale;
    const int oy = static_cast<int>(map.startz - minZ) * scale;
    if (scale < 3) {
      fill(map.startx, map.startz, kStart);
    } else {
      for (int i = 0; i < scale; ++i) {
        put(ox + i, oy, kStart);
        put(ox + i, oy + scale - 1, kStart);
        put(ox, oy + i, kStart);
        put(ox + scale - 1, oy + i, kStart);
      }
    }
  }
  return picture;
}

void MapPicture::SavePng(const std::string& path) const {
  if (stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) == 0) {
    throw std::runtime_error("cannot write \"" + path + "\"");
  }
}

}  // namespace orbwander::tool
