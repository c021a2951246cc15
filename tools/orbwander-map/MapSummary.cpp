/*
 * Gathers the counts, bounds, targets and start of a map into one struct and prints them as lines
 * of text. Of leaves the bounds at zero for an empty map and reads a start height even off the
 * map, so Text checks tiles and startInMap before it prints either.
 */
#include "MapSummary.h"

#include <algorithm>
#include <sstream>

#include "serial/XmlText.h"

namespace orbwander::tool {

MapSummary MapSummary::Of(const VornMap& map) {
  MapSummary s;
  s.storedTiles = map.tiles ? map.tiles->size() : 0;
  s.tiles = map.map.size();
  bool first = true;
  for (const auto& [key, tile] : map.map) {
    // The negated test counts a NaN height as a hole, as MapPicture does.
    if (!(tile->c > -2.0f)) ++s.holes;
    // The first key seeds the bounds. Starting from the zero defaults would pull 0 in: tiles with
    // x from 5 to 9 would be reported as 0 to 9.
    if (first) {
      s.minX = s.maxX = key.x;
      s.minZ = s.maxZ = key.z;
      first = false;
    }
    s.minX = std::min(s.minX, key.x);
    s.maxX = std::max(s.maxX, key.x);
    s.minZ = std::min(s.minZ, key.z);
    s.maxZ = std::max(s.maxZ, key.z);
  }
  if (map.initialVornTarget) {
    for (const auto& target : *map.initialVornTarget) ++s.targetsByType[target->type.value_or("(none)")];
  }
  s.startx = map.startx;
  s.startz = map.startz;
  s.startInMap = map.map.Contains({map.startx, map.startz});
  s.startHeight = map.GetY(static_cast<float>(map.startx) + 0.5f, static_cast<float>(map.startz) + 0.5f);
  return s;
}

std::string MapSummary::Text() const {
  std::ostringstream out;
  out << "tiles: " << tiles;
  if (storedTiles != tiles) out << " (" << storedTiles << " in the file's list)";
  out << "\nholes: " << holes << '\n';
  if (tiles > 0) {
    out << "bounds: x " << minX << " to " << maxX << ", z " << minZ << " to " << maxZ << '\n';
  } else {
    out << "bounds: none\n";
  }
  std::size_t total = 0;
  for (const auto& [type, count] : targetsByType) total += count;
  out << "targets: " << total << '\n';
  for (const auto& [type, count] : targetsByType) out << "  " << type << ": " << count << '\n';
  out << "start: (" << startx << ", " << startz << ")";
  if (startInMap) {
    out << " height " << XmlText::FormatFloat(startHeight) << '\n';
  } else {
    out << " is not a tile of the map\n";
  }
  return out.str();
}

}  // namespace orbwander::tool
