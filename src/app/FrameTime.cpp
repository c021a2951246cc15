#include "app/FrameTime.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "compat/CharConv.h"

namespace orbwander::app {

namespace {

// A plain decimal number, all of the text (no sign, no exponent, no "inf" or "nan").
std::optional<double> Decimal(std::string_view text) {
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    if ((c < '0' || c > '9') && c != '.') return std::nullopt;
  }
  double value = 0;
  const auto [end, error] = compat::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::variant<double, std::string> FrameTime::Parse(std::string_view text) {
  const std::string shown = "'" + std::string(text) + "'";
  std::optional<double> seconds;
  if (const std::size_t slash = text.find('/'); slash != std::string_view::npos) {
    const auto top = Decimal(text.substr(0, slash));
    const auto bottom = Decimal(text.substr(slash + 1));
    if (top && bottom && *bottom > 0) seconds = *top / *bottom;
  } else {
    seconds = Decimal(text);
  }
  if (!seconds || !std::isfinite(*seconds)) {
    return shown + " is not a length of time in seconds (write it as 0.0333 or 1/30)";
  }
  // A hair of tolerance, so that "1/3" and "0.0005" are in.
  if (*seconds < kShortest * (1 - 1e-9) || *seconds > kLongest * (1 + 1e-9)) {
    return shown + " is outside the frame lengths a run can use (1/2000 to 1/3 of a second)";
  }
  return *seconds;
}

}  // namespace orbwander::app
