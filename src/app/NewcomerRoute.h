#pragma once

#include <optional>
#include <vector>

#include <glm/vec2.hpp>

namespace orbwander {
class VornMap;
}

namespace orbwander::app {

// Where a newcomer rolls next, as a person reads the ground: tiles are stepping stones, one
// may roll onto a neighbour no more than a gentle step higher (slopes climb that way) or drop
// down any height, never into a hole. Points are world x, z; a tile's centre is its key.
class NewcomerRoute {
 public:
  // The path's length from `from` to `to` over the tiles, or none when it cannot be rolled.
  static std::optional<float> Length(const VornMap& map, glm::vec2 from, glm::vec2 to);
  // The farthest point of the path from `from` to `to` that can be rolled to in a straight
  // line; none when `to` cannot be reached.
  static std::optional<glm::vec2> NextAim(const VornMap& map, glm::vec2 from, glm::vec2 to);

 private:
  static std::optional<std::vector<glm::vec2>> Path(const VornMap& map, glm::vec2 from, glm::vec2 to);
};

}  // namespace orbwander::app
