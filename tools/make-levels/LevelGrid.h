#pragma once

#include <memory>
#include <stdexcept>

#include "LevelDesign.h"

namespace orbwander {
class VornMap;
}

namespace orbwander::tools {

class DesignError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The map of a design, id "level" + number: tiles in rows from the north-west corner, pieces
// in the same order. Throws DesignError naming the level and the place of what is wrong
// (rows of different lengths, an unknown character, a slope with no ground at an end, no
// start or two, a piece over a hole).
std::unique_ptr<VornMap> BuildLevel(const LevelDesign& design);

}  // namespace orbwander::tools
