/*
 * Checks a map's start, tile count, tiles and targets against fixed ranges, and throws at the
 * first value outside them. A tile is first put through a plain yes-or-no test; only when that
 * fails does a second pass find the offending field and build the message. Good maps therefore pay
 * nothing for error texts. Each failure ends in the same exception type that reading uses, so a
 * caller handles bad syntax and bad values alike.
 */
#include "terrain/VornMapLimits.h"

#include <string>

#include "serial/XmlReader.h"
#include "serial/XmlText.h"
#include "terrain/Ordinal.h"
#include "terrain/VornMap.h"

namespace orbwander {

namespace {

// Texts for errors only: built when one is thrown.
std::string HeightRange() {
  const std::string bound = XmlText::FormatFloat(VornMapLimits::kHeight);
  return "from -" + bound + " to " + bound;
}
std::string CoordinateRange() {
  const std::string bound = XmlText::FormatInt(VornMapLimits::kCoordinate);
  return "from -" + bound + " to " + bound;
}

// The number counts from one in list order, and the coordinates help to find the tile in the file.
std::string TileName(const VornTile& tile, std::size_t number) {
  return "the " + Ordinal(number) + " tile (" + XmlText::FormatInt(tile.x) + ", " + XmlText::FormatInt(tile.z) + ")";
}

[[noreturn]] void Outside(const std::string& what, const std::string& value, const std::string& range) {
  throw XmlReadError(what + " is " + value + ", outside what a level may hold (" + range + ")");
}

// Must test the same fields and ranges as TileFits: a field tested only there would let a bad tile
// return from here without an error. With several bad fields the first in this order is named, so
// x comes before z and both before the heights.
void CheckTile(const VornTile& tile, std::size_t number) {
  if (!VornMapLimits::CoordinateFits(tile.x)) {
    Outside("attribute \"x\" of " + TileName(tile, number), XmlText::FormatInt(tile.x), CoordinateRange());
  }
  if (!VornMapLimits::CoordinateFits(tile.z)) {
    Outside("attribute \"z\" of " + TileName(tile, number), XmlText::FormatInt(tile.z), CoordinateRange());
  }
  const std::pair<const char*, float> heights[] = {
      {"c", tile.c}, {"nw", tile.nw}, {"ne", tile.ne}, {"sw", tile.sw}, {"se", tile.se},
  };
  for (const auto& [name, height] : heights) {
    if (!VornMapLimits::HeightFits(height)) {
      Outside("height \"" + std::string(name) + "\" of " + TileName(tile, number), XmlText::FormatFloat(height),
              HeightRange());
    }
  }
}

}  // namespace

bool VornMapLimits::TileFits(const VornTile& tile) {
  return CoordinateFits(tile.x) && CoordinateFits(tile.z) && HeightFits(tile.c) && HeightFits(tile.nw) &&
         HeightFits(tile.ne) && HeightFits(tile.sw) && HeightFits(tile.se);
}

void VornMapLimits::Check(const VornMap& map) {
  if (!CoordinateFits(map.startx)) {
    Outside("the start's \"x_start\"", XmlText::FormatInt(map.startx), CoordinateRange());
  }
  if (!CoordinateFits(map.startz)) {
    Outside("the start's \"z_start\"", XmlText::FormatInt(map.startz), CoordinateRange());
  }
  // A map without a tile list passes; the tiles in its dictionary are not looked at.
  if (map.tiles) {
    // The count is tested before the walk, so an oversized list is refused at once. Exactly
    // 4194304 tiles pass, one more does not.
    if (map.tiles->size() > kTiles) {
      Outside("the number of tiles", std::to_string(map.tiles->size()), "at most " + std::to_string(kTiles));
    }
    std::size_t number = 0;
    // The list must hold no null pointers, as each entry is dereferenced unchecked.
    for (const std::shared_ptr<VornTile>& tile : *map.tiles) {
      ++number;
      if (!TileFits(*tile)) CheckTile(*tile, number);
    }
  }
  if (map.initialVornTarget) {
    std::size_t number = 0;
    for (const std::shared_ptr<VornTarget>& target : *map.initialVornTarget) {
      ++number;
      // Pairing each value with its attribute name lets one test serve both coordinates, x first.
      for (const auto& [name, value] : {std::pair<const char*, std::int64_t>{"x", target->x}, {"z", target->z}}) {
        if (!CoordinateFits(value)) {
          Outside("attribute \"" + std::string(name) + "\" of the " + Ordinal(number) + " target",
                  XmlText::FormatInt(value), CoordinateRange());
        }
      }
    }
  }
}

}  // namespace orbwander
