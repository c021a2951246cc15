#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orbwander {

// Where one target piece of a level stands; the level builds it from "Object/" + type.
class VornTarget {
 public:
  VornTarget() = default;

  std::int32_t x = 0;
  std::int32_t z = 0;
  std::optional<std::string> type;
};

}  // namespace orbwander
