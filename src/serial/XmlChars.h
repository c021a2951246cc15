#pragma once

#include <cstddef>
#include <string_view>

namespace orbwander {

// Which texts an XML document can carry: well-formed UTF-8 of characters that XML 1.0
// allows (tab, line feed, carriage return and everything from space up, without the
// surrogates and U+FFFE, U+FFFF).
class XmlChars {
 public:
  // Length in bytes of the character that starts at text[i], or 0 when it is malformed
  // or not allowed.
  static std::size_t Length(std::string_view text, std::size_t i);
  static bool Valid(std::string_view text);
};

}  // namespace orbwander
