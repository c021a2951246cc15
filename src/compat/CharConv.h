#pragma once

// to_chars and from_chars for float and double where the standard library has them only for
// integers (the browser build's libc++ 13). compat::to_chars / compat::from_chars are the
// standard's own where it has them; the fallback below is built on the C library's correctly
// rounded printf and strtod and gives the same text and the same values. The fallback is
// always compiled, so the desktop tests hold it against the standard's.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <version>

namespace orbwander::compat {

namespace fallback {

namespace detail {

inline bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

inline bool StartsWithNoCase(const char* first, const char* last, const char* word) {
  for (; *word != '\0'; ++first, ++word) {
    if (first == last || std::tolower(static_cast<unsigned char>(*first)) != *word) return false;
  }
  return true;
}

// The end of the longest number at `first` that from_chars takes in format `fmt`, or nullptr;
// `nonzero` tells whether any digit of its mantissa is not zero.
inline const char* NumberEnd(const char* p, const char* last, std::chars_format fmt, bool& nonzero) {
  nonzero = false;
  bool any = false;
  for (; p != last && IsDigit(*p); ++p) {
    any = true;
    nonzero = nonzero || *p != '0';
  }
  if (p != last && *p == '.') {
    const char* q = p + 1;
    bool fraction = false;
    for (; q != last && IsDigit(*q); ++q) {
      fraction = true;
      nonzero = nonzero || *q != '0';
    }
    if (any || fraction) {
      any = true;
      p = q;
    }
  }
  if (!any) return nullptr;
  const bool exponentAllowed = (fmt & std::chars_format::scientific) == std::chars_format::scientific;
  const bool exponentNeeded = exponentAllowed && (fmt & std::chars_format::fixed) != std::chars_format::fixed;
  if (exponentAllowed && p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    if (q != last && IsDigit(*q)) {
      while (q != last && IsDigit(*q)) ++q;
      return q;
    }
  }
  return exponentNeeded ? nullptr : p;
}

template <typename Real>
Real Read(const std::string& text) {
  if constexpr (sizeof(Real) == sizeof(float)) {
    return std::strtof(text.c_str(), nullptr);
  } else {
    return std::strtod(text.c_str(), nullptr);
  }
}

// The text of `value` with `digits` significant digits in exponent form ("1.25e+03").
inline int Scientific(char* buffer, std::size_t size, double value, int digits) {
  return std::snprintf(buffer, size, "%.*e", digits - 1, value);
}

inline std::to_chars_result Copy(char* first, char* last, const char* text, std::size_t length) {
  if (static_cast<std::size_t>(last - first) < length) return {last, std::errc::value_too_large};
  std::memcpy(first, text, length);
  return {first + length, std::errc{}};
}

// The decimal digits (no point, no trailing zeros) and exponent of a "%e" text.
inline void SplitScientific(const char* text, std::string& digits, int& exponent) {
  digits.clear();
  const char* p = text;
  for (; *p != 'e'; ++p) {
    if (IsDigit(*p)) digits += *p;
  }
  exponent = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

}  // namespace detail

// from_chars for float and double: the same grammar (no leading space or plus sign, "inf",
// "infinity" and "nan" in any case), the same value and the same range errors.
template <typename Real>
std::from_chars_result from_chars_real(const char* first, const char* last, Real& value, std::chars_format fmt) {
  const char* p = first;
  const bool negative = p != last && *p == '-';
  if (negative) ++p;
  if (detail::StartsWithNoCase(p, last, "inf")) {
    const char* end = p + 3;
    if (detail::StartsWithNoCase(p, last, "infinity")) end = p + 8;
    value = negative ? -HUGE_VAL : HUGE_VAL;
    return {end, std::errc{}};
  }
  if (detail::StartsWithNoCase(p, last, "nan")) {
    const char* end = p + 3;
    // An optional "(chars)" of letters, digits and underscores.
    if (end != last && *end == '(') {
      const char* q = end + 1;
      while (q != last && (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_')) ++q;
      if (q != last && *q == ')') end = q + 1;
    }
    value = negative ? -std::numeric_limits<Real>::quiet_NaN() : std::numeric_limits<Real>::quiet_NaN();
    return {end, std::errc{}};
  }
  bool nonzero = false;
  const char* end = detail::NumberEnd(p, last, fmt, nonzero);
  if (end == nullptr) return {first, std::errc::invalid_argument};
  const Real read = detail::Read<Real>(std::string(first, end));
  // Too large reads as infinity, too small as zero: the standard leaves the value alone.
  if (std::isinf(read) || (read == 0 && nonzero)) return {end, std::errc::result_out_of_range};
  value = read;
  return {end, std::errc{}};
}

inline std::from_chars_result from_chars(const char* first, const char* last, float& value,
                                         std::chars_format fmt = std::chars_format::general) {
  return from_chars_real(first, last, value, fmt);
}

inline std::from_chars_result from_chars(const char* first, const char* last, double& value,
                                         std::chars_format fmt = std::chars_format::general) {
  return from_chars_real(first, last, value, fmt);
}

// to_chars with a precision: printf's "%.*g", "%.*e" or "%.*f", which round the exact binary
// value as the standard's does.
inline std::to_chars_result to_chars(char* first, char* last, double value, std::chars_format fmt, int precision) {
  if (precision < 0) precision = 6;
  const char* format = fmt == std::chars_format::fixed        ? "%.*f"
                       : fmt == std::chars_format::scientific ? "%.*e"
                                                              : "%.*g";
  std::string buffer(static_cast<std::size_t>(precision) + 400, '\0');
  const int length = std::snprintf(buffer.data(), buffer.size(), format, precision, value);
  if (length < 0) return {last, std::errc::value_too_large};
  return detail::Copy(first, last, buffer.data(), static_cast<std::size_t>(length));
}

inline std::to_chars_result to_chars(char* first, char* last, float value, std::chars_format fmt, int precision) {
  return fallback::to_chars(first, last, static_cast<double>(value), fmt, precision);
}

// The shortest text that reads back as `value`: the fewest significant digits, of those the
// nearest, written plain or with an exponent, whichever is shorter (plain on a tie).
template <typename Real>
std::to_chars_result to_chars_shortest(char* first, char* last, Real value) {
  char buffer[64];
  if (std::isnan(value)) {
    return detail::Copy(first, last, std::signbit(value) ? "-nan" : "nan", std::signbit(value) ? 4 : 3);
  }
  if (std::isinf(value)) return detail::Copy(first, last, value < 0 ? "-inf" : "inf", value < 0 ? 4 : 3);
  if (value == 0) return detail::Copy(first, last, std::signbit(value) ? "-0" : "0", std::signbit(value) ? 2 : 1);
  const bool negative = value < 0;
  const double magnitude = std::fabs(static_cast<double>(value));
  const Real target = static_cast<Real>(magnitude);
  constexpr int kMostDigits = std::numeric_limits<Real>::max_digits10;
  std::string digits;
  int exponent = 0;
  for (int count = 1; count <= kMostDigits; ++count) {
    detail::Scientific(buffer, sizeof buffer, magnitude, count);
    if (detail::Read<Real>(buffer) == target) {
      detail::SplitScientific(buffer, digits, exponent);
      break;
    }
    // Just above a power of two the gap below is half the gap above: the nearest text of
    // this length may fall out below while the next one up still reads back.
    detail::SplitScientific(buffer, digits, exponent);
    digits.clear();
    std::string up(buffer, std::strchr(buffer, 'e'));
    up.erase(std::remove(up.begin(), up.end(), '.'), up.end());
    int i = static_cast<int>(up.size()) - 1;
    for (; i >= 0 && up[static_cast<std::size_t>(i)] == '9'; --i) up[static_cast<std::size_t>(i)] = '0';
    int upExponent = exponent;
    if (i < 0) {
      up.insert(up.begin(), '1');
      up.pop_back();
      ++upExponent;
    } else {
      ++up[static_cast<std::size_t>(i)];
    }
    const std::string upText = up.substr(0, 1) + "." + up.substr(1) + "e" + std::to_string(upExponent);
    if (detail::Read<Real>(upText) == target) {
      detail::SplitScientific(upText.c_str(), digits, exponent);
      break;
    }
  }
  const int n = static_cast<int>(digits.size());
  // Exponent form: d[.ddd]e±XX.
  std::string scientific = digits.substr(0, 1);
  if (n > 1) scientific += "." + digits.substr(1);
  std::snprintf(buffer, sizeof buffer, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
  scientific += buffer;
  // Plain form: a whole number is written exactly, as printf's "%.0f" would.
  std::string plain;
  if (exponent >= n - 1) {
    std::snprintf(buffer, sizeof buffer, "%.0f", magnitude);
    plain = buffer;
  } else if (exponent >= 0) {
    plain = digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
            digits.substr(static_cast<std::size_t>(exponent) + 1);
  } else {
    plain = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  std::string text = negative ? "-" : "";
  text += plain.size() <= scientific.size() ? plain : scientific;
  return detail::Copy(first, last, text.data(), text.size());
}

inline std::to_chars_result to_chars(char* first, char* last, float value) {
  return to_chars_shortest(first, last, value);
}
inline std::to_chars_result to_chars(char* first, char* last, double value) {
  return to_chars_shortest(first, last, value);
}

}  // namespace fallback

// The integer forms are in every standard library.
using std::from_chars;
using std::to_chars;
#if !defined(__cpp_lib_to_chars)
using fallback::from_chars;
using fallback::to_chars;
#endif

}  // namespace orbwander::compat
