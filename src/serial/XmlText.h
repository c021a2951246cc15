#pragma once

// Text forms of numbers and booleans in the stored XML formats (map file, settings file).
// Writing is exact and locale-independent; reading is as lenient as the files in the wild:
// surrounding XML whitespace is ignored, booleans are "true"/"false"/"1"/"0".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orbwander {

class XmlText {
 public:
  // Shortest of 7 or 9 significant digits that reads back to the same float, general
  // format ("1.1", "1E-05", "1E+07"), "INF", "-INF", "NaN"; negative zero is "-0".
  static std::string FormatFloat(float value);
  static std::string FormatInt(std::int64_t value);
  static std::string FormatBool(bool value);  // "true" / "false"

  // None when the text is not a number of that type (or out of its range).
  // Floats: optional sign, digits with an optional point and exponent, or INF, -INF, NaN,
  // Infinity, -Infinity. A magnitude below the smallest subnormal reads as a signed zero;
  // one above the largest float is out of range.
  static std::optional<float> ParseFloat(std::string_view text);
  static std::optional<std::int64_t> ParseInt64(std::string_view text);
  static std::optional<std::int32_t> ParseInt32(std::string_view text);
  static std::optional<bool> ParseBool(std::string_view text);

  // The text without leading and trailing XML whitespace (space, tab, CR, LF).
  static std::string_view Trim(std::string_view text);
};

}  // namespace orbwander
