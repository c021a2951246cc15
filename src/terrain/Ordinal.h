#pragma once

#include <cstddef>
#include <string>

namespace orbwander {

// "1st", "2nd", "3rd", "4th", "11th", "12th", "21st" ...: how errors number the tiles of a file.
inline std::string Ordinal(std::size_t n) {
  const std::size_t lastTwo = n % 100;
  const char* suffix = "th";
  if (lastTwo < 11 || lastTwo > 13) {
    if (n % 10 == 1) suffix = "st";
    if (n % 10 == 2) suffix = "nd";
    if (n % 10 == 3) suffix = "rd";
  }
  return std::to_string(n) + suffix;
}

}  // namespace orbwander
