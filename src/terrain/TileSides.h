#pragma once

#include <string_view>

namespace orbwander {

// The names of a tile's drawn sides. Each wall is named for the direction one looks in to
// see its outer face: "NORTH" stands on the tile's south edge.
struct TileSides {
  static constexpr std::string_view UP = "UP";
  static constexpr std::string_view INTERNALUP = "INTERNALUP";
  static constexpr std::string_view NORTH = "NORTH";
  static constexpr std::string_view SOUTH = "SOUTH";
  static constexpr std::string_view EAST = "EAST";
  static constexpr std::string_view WEST = "WEST";
  static constexpr std::string_view INTERNALNORTH = "INTERNALNORTH";
  static constexpr std::string_view INTERNALSOUTH = "INTERNALSOUTH";
  static constexpr std::string_view INTERNALEAST = "INTERNALEAST";
  static constexpr std::string_view INTERNALWEST = "INTERNALWEST";
  static constexpr std::string_view INTERNALBOTTOM = "INTERNALBOTTOM";
};

}  // namespace orbwander
