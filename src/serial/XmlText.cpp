#include "serial/XmlText.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "compat/Bit.h"
#include "compat/CharConv.h"
#include "serial/DecimalFloat.h"

namespace orbwander {

namespace {

bool IsXmlSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; }
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// True when the exact decimal value of `value` lies half way between two texts of
// `precision` significant digits. A float m * 2^-n (m odd, n > 0) is exactly m * 5^n / 10^n,
// whose digits are those of m * 5^n and end in 5: a tie when there are precision + 1 of them.
// Whole floats never are one: their last digit is even, or they have at most 8 digits.
bool DecimalTie(float value, int precision) {
  constexpr int kFractionBits = std::numeric_limits<float>::digits - 1;
  constexpr std::uint32_t kFractionMask = (std::uint32_t{1} << kFractionBits) - 1;
  constexpr int kExponentBias = 127 + kFractionBits;  // value = mantissa * 2^(exponent - bias)
  constexpr std::uint32_t kSpecial = 0xFF;
  // Beyond 5^16 there are more digits than any precision here asks for; up to it, 24 bits
  // of mantissa times 5^n stay within 64 bits.
  constexpr int kLargestFive = 16;
  const std::uint32_t bits = compat::bit_cast<std::uint32_t>(value);
  const std::uint32_t exponent = (bits >> kFractionBits) & kSpecial;
  // Subnormals have too many digits, infinities and NaN none.
  if (exponent == 0 || exponent == kSpecial) return false;
  std::uint32_t mantissa = (bits & kFractionMask) | (std::uint32_t{1} << kFractionBits);
  const int zeros = std::countr_zero(mantissa);
  mantissa >>= zeros;
  const int n = kExponentBias - static_cast<int>(exponent) - zeros;
  if (n <= 0 || n > kLargestFive) return false;
  std::uint64_t digits = mantissa;
  for (int i = 0; i < n; ++i) digits *= 5;
  std::uint64_t low = 1;
  for (int i = 0; i < precision; ++i) low *= 10;
  return digits >= low && digits < low * 10;
}

// The stored format rounds a tie half away from zero, where to_chars rounds it to even.
std::string GeneralFormat(float value, int precision) {
  char buffer[64];
  std::to_chars_result result{};
  if (DecimalTie(value, precision)) {
    // The next double away from zero is past the tie and rounds where the format does.
    const double past = std::nextafter(static_cast<double>(value), value < 0 ? -HUGE_VAL : HUGE_VAL);
    result = compat::to_chars(buffer, buffer + sizeof buffer, past, std::chars_format::general, precision);
  } else {
    result = compat::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
  }
  std::string text(buffer, result.ptr);
  for (char& ch : text) {
    if (ch == 'e') ch = 'E';
  }
  return text;
}

// Digits of a decimal text before its exponent, without the leading zeros.
int SignificantDigits(std::string_view text) {
  int count = 0;
  bool leading = true;
  for (const char ch : text) {
    if (ch == 'e' || ch == 'E') break;
    if (!IsDigit(ch)) continue;
    if (leading && ch == '0') continue;
    leading = false;
    ++count;
  }
  return count;
}

// Plain decimal digits with an optional minus sign and too few of them to overflow: the
// form of every number the writer writes.
template <typename Int>
bool QuickInteger(std::string_view text, Int& value) {
  constexpr std::size_t kSafeDigits = std::numeric_limits<Int>::digits10;
  const bool negative = !text.empty() && text[0] == '-';
  const std::string_view digits = text.substr(negative ? 1 : 0);
  if (digits.empty() || digits.size() > kSafeDigits) return false;
  Int magnitude = 0;
  for (const char ch : digits) {
    if (!IsDigit(ch)) return false;
    magnitude = static_cast<Int>(magnitude * 10 + (ch - '0'));
  }
  value = negative ? static_cast<Int>(-magnitude) : magnitude;
  return true;
}

template <typename Int>
std::optional<Int> ParseInteger(std::string_view text) {
  if (Int quick = 0; QuickInteger(text, quick)) return quick;
  text = XmlText::Trim(text);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  Int value{};
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string_view XmlText::Trim(std::string_view text) {
  while (!text.empty() && IsXmlSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsXmlSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::string XmlText::FormatFloat(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  // Whole numbers below 10^7 have at most 7 digits: the general format prints them as
  // integers ("-0" keeps the sign of a negative zero).
  if (std::fabs(value) < 1e7f && std::trunc(value) == value) {
    if (value == 0.0f) return std::signbit(value) ? "-0" : "0";
    return FormatInt(static_cast<std::int64_t>(value));
  }
  // The shortest text that reads back tells the digits needed; in exponent form or with a
  // fraction it has no padding digits, so more than 7 there means 7 cannot read back.
  char shortest[32];
  const auto end = compat::to_chars(shortest, shortest + sizeof shortest, value).ptr;
  if (std::find_if(shortest, end, [](char ch) { return ch == '.' || ch == 'e'; }) != end &&
      SignificantDigits(std::string_view(shortest, static_cast<std::size_t>(end - shortest))) > 7) {
    return GeneralFormat(value, 9);
  }
  std::string text = GeneralFormat(value, 7);
  const std::optional<float> back = ParseFloat(text);
  if (back && std::memcmp(&*back, &value, sizeof value) == 0) return text;
  return GeneralFormat(value, 9);
}

std::string XmlText::FormatInt(std::int64_t value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string XmlText::FormatBool(bool value) { return value ? "true" : "false"; }

std::optional<float> XmlText::ParseFloat(std::string_view text) {
  if (float quick = 0.0f; DecimalFloat::Quick(text, quick)) return quick;
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  // Only a digit or a point may follow the sign; from_chars would also take "inf", "nan"
  // and their spellings, which the stored formats do not use.
  const std::size_t afterSign = text[0] == '-' || text[0] == '+' ? 1 : 0;
  if (afterSign == text.size() || (!IsDigit(text[afterSign]) && text[afterSign] != '.')) {
    if (text == "INF" || text == "Infinity") return std::numeric_limits<float>::infinity();
    if (text == "-INF" || text == "-Infinity") return -std::numeric_limits<float>::infinity();
    if (text == "NaN") return std::numeric_limits<float>::quiet_NaN();
    return std::nullopt;
  }
  const bool negative = text.front() == '-';
  if (text.front() == '+') text.remove_prefix(1);
  const char* const begin = text.data();
  const char* const end = text.data() + text.size();
  float value = 0.0f;
  // The whole text must be taken: "1e" or "1.5x" stop early and are refused.
  const auto result = compat::from_chars(begin, end, value);
  if (result.ptr != end) return std::nullopt;
  if (result.ec == std::errc{}) return value;
  if (result.ec != std::errc::result_out_of_range) return std::nullopt;
  // Out of range: tell underflow (reads as zero) from overflow (an error).
  double wide = 0.0;
  const auto wideResult = compat::from_chars(begin, end, wide);
  if (wideResult.ec == std::errc{} && std::fabs(wide) < 1.0) return negative ? -0.0f : 0.0f;
  if (wideResult.ec == std::errc::result_out_of_range) {
    // Either below the double range too, or above it: a negative decimal exponent
    // is the only way to be below.
    const std::size_t e = text.find_first_of("eE");
    if (e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-') {
      return negative ? -0.0f : 0.0f;
    }
  }
  return std::nullopt;
}

std::optional<std::int64_t> XmlText::ParseInt64(std::string_view text) { return ParseInteger<std::int64_t>(text); }

std::optional<std::int32_t> XmlText::ParseInt32(std::string_view text) { return ParseInteger<std::int32_t>(text); }

std::optional<bool> XmlText::ParseBool(std::string_view text) {
  text = Trim(text);
  if (text == "true" || text == "1") return true;
  if (text == "false" || text == "0") return false;
  return std::nullopt;
}

}  // namespace orbwander
