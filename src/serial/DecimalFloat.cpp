/*
 * Reads short decimal numbers into floats with a single double operation and refuses those it
 * might round wrongly. QuickPrefix gathers the digits into an integer and a power of ten, both
 * exact as doubles, so one multiplication or division is the only rounding before the float;
 * nullptr means the text is malformed or outside what this method handles. Quick accepts only text
 * that is one number to its end.
 */
#include "serial/DecimalFloat.h"

#include <cstdint>
#include <limits>

#include "compat/Bit.h"

namespace orbwander {

namespace {

// Powers of ten that a double holds exactly.
constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kLargestPower = 22;
constexpr std::uint64_t kLargestExactInteger = std::uint64_t{1} << 53;
constexpr int kExponentDigits = 3;

// Bits of a double's mantissa below a float's: a double at a tie between two floats has the
// highest of them set and no other.
constexpr std::uint64_t kBelowFloat = (std::uint64_t{1} << 29) - 1;
constexpr std::uint64_t kTie = std::uint64_t{1} << 28;

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

}  // namespace

bool DecimalFloat::Quick(std::string_view text, float& value) {
  const char* const end = text.data() + text.size();
  float quick = 0.0f;
  // An empty view may have a null data pointer, and end would then equal the nullptr that means
  // refusal. Text after the number, as in 1.5x, is refused too.
  if (text.empty() || QuickPrefix(text.data(), end, quick) != end) return false;
  value = quick;
  return true;
}

const char* DecimalFloat::QuickPrefix(const char* p, const char* const end, float& value) {
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  std::uint64_t mantissa = 0;
  int exponent = 0;
  const auto digits = [&](bool fraction) {
    const char* const start = p;
    for (; p != end && IsDigit(*p); ++p) {
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
      // Checked after each digit, which also keeps the next multiplication by ten far from
      // overflowing.
      if (mantissa > kLargestExactInteger) return false;
      // For 1.25e3 the digits give 125 with exponent -2, the written 3 makes it 1, and the result
      // is 125 * 10 = 1250.
      if (fraction) --exponent;
    }
    return p != start;
  };
  if (!digits(false)) return nullptr;
  if (p != end && *p == '.') {
    ++p;
    if (!digits(true)) return nullptr;
  }
  if (p != end && (*p == 'e' || *p == 'E')) {
    ++p;
    const bool down = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+')) ++p;
    const char* const start = p;
    int written = 0;
    for (; p != end && IsDigit(*p); ++p) {
      if (p - start == kExponentDigits) return nullptr;
      written = written * 10 + (*p - '0');
    }
    if (p == start) return nullptr;
    exponent += down ? -written : written;
  }
  if (exponent < -kLargestPower || exponent > kLargestPower) return nullptr;
  // Zero would fail the range check below, and this way -0 keeps its sign.
  if (mantissa == 0) {
    value = negative ? -0.0f : 0.0f;
    return p;
  }
  double wide = static_cast<double>(mantissa);
  wide = exponent >= 0 ? wide * kPowers[exponent] : wide / kPowers[-exponent];
  if (wide < static_cast<double>(std::numeric_limits<float>::min()) ||
      wide > static_cast<double>(std::numeric_limits<float>::max())) {
    return nullptr;
  }
  // The rounding to double may have reached the tie from either side, so rounding again could go
  // the wrong way. An exact tie such as 16777217 is refused as well.
  if ((compat::bit_cast<std::uint64_t>(wide) & kBelowFloat) == kTie) return nullptr;
  const float result = static_cast<float>(wide);
  value = negative ? -result : result;
  return p;
}

}  // namespace orbwander
