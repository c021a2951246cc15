/*
 * Stands in for a real map drawer, so a test can compare the calls a map makes, and their order,
 * with expected strings.
 */
#pragma once

#include <string>
#include <vector>

#include "terrain/VornMapDrawer.h"

namespace orbwander::test {

// Records every drawer call as text: "side 3,4 NORTH true", "wall 3,4 SOUTH", "tile 3,4".
class RecordingDrawer : public VornMapDrawer {
 public:
  void CreateOrUpdateSide(TileKey p, std::string_view side, bool test) override {
    calls.push_back("side " + Key(p) + " " + std::string(side) + (test ? " true" : " false"));
  }
  void DestroyWall(TileKey p, std::string_view side) override {
    calls.push_back("wall " + Key(p) + " " + std::string(side));
  }
  void DestroyTile(TileKey p) override { calls.push_back("tile " + Key(p)); }

  static std::string Key(TileKey p) { return std::to_string(p.x) + "," + std::to_string(p.z); }

  // Nothing here empties the list, so clear it before checking a single step.
  std::vector<std::string> calls;
};

}  // namespace orbwander::test
