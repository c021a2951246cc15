#pragma once

#include <string>
#include <vector>

namespace orbwander::tools {

// One step of a level's route, in tile coordinates (x east, z south): roll there, or hold
// still for a while (a follower catching up).
struct RouteStep {
  float x = 0;
  float z = 0;
  float speed = 4;     // the most the marble should go on the way, units per second
  int waitFrames = 0;  // above 0: stop where the marble is for this many frames instead
};

// A level drawn as text. Each character of `terrain` is one tile; row r is z = r (north at
// the top), column c is x = c:
//   ' '  no tile (a hole)
//   '.'  ground at the level's base height
//   '1'..'9'  ground at that many half units (so '2' is 1, '4' is 2)
//   '>'  part of a slope along x, from the tile west of the run to the tile east of it
//   'v'  part of a slope along z, from the tile north of the run to the tile south of it
// `pieces` has the same shape; '.' or ' ' is nothing, any other character a piece named in
// `legend` (one character, then its map type: "Ttetrahedron"). 'S' is the start tile.
struct LevelDesign {
  int number = 0;
  std::vector<std::string> terrain;
  std::vector<std::string> pieces;
  std::vector<std::string> legend;
  std::vector<RouteStep> route;  // how the solve run plays it
};

// The game's levels 1 to 10.
const std::vector<LevelDesign>& Levels();

}  // namespace orbwander::tools
