/*
 * Feeds the same input to the fallback and to std and compares what comes back: written text,
 * stopping point, error code and value. The writing tests draw numbers from EdgeValues and
 * RandomValues and turn each into one string per implementation with the Std and Our helpers. The
 * reading tests start from text and go through ExpectSameReading, with part of their texts made by
 * std's own writer. The random engines have fixed seeds, so a rerun of the same build meets the
 * same numbers.
 */
#include "compat/CharConv.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

// The fallback digit code of the browser build, held against this standard library's own
// to_chars and from_chars: the same text, the same values, the same errors.

namespace {

namespace fallback = orbwander::compat::fallback;

template <typename Real>
std::string StdShortest(Real value) {
  char buffer[128];
  // to_chars writes no terminating null, so the string is built from the range up to ptr. The
  // longest shortest text of a double, such as -1.7976931348623157e+308, has 24 characters and
  // fits easily.
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

template <typename Real>
std::string OurShortest(Real value) {
  char buffer[128];
  const auto result = fallback::to_chars(buffer, buffer + sizeof buffer, value);
  // An ASSERT needs a function returning void, so a failure is recorded here and the text is still
  // returned for the caller to compare.
  EXPECT_EQ(result.ec, std::errc{});
  return std::string(buffer, result.ptr);
}

template <typename Real>
std::string StdPrecise(Real value, std::chars_format fmt, int precision) {
  // Fixed format needs the room: the largest double has 309 digits before the point, and with a
  // sign, the point and 17 decimals that makes 328 characters.
  char buffer[512];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, fmt, precision).ptr);
}

template <typename Real>
std::string OurPrecise(Real value, std::chars_format fmt, int precision) {
  char buffer[512];
  const auto result = fallback::to_chars(buffer, buffer + sizeof buffer, value, fmt, precision);
  EXPECT_EQ(result.ec, std::errc{});
  return std::string(buffer, result.ptr);
}

// Values where digit code goes wrong: powers of two (an uneven gap below), powers of ten,
// the ends of the range, subnormals, whole numbers around the mantissa's reach.
template <typename Real>
std::vector<Real> EdgeValues() {
  using Limits = std::numeric_limits<Real>;
  // min() * (1 - epsilon()) is the largest subnormal, one step below min(). The literals with an f
  // keep float's rounding in the double list too, where 0.1f is 0.10000000149011612. As a float,
  // 16777217 rounds to 16777216, which is 2^24; 9007199254740992 is 2^53, the same limit for
  // double.
  std::vector<Real> values = {Limits::min(),
                              Limits::max(),
                              Limits::denorm_min(),
                              Limits::epsilon(),
                              Limits::lowest(),
                              Limits::min() / 2,
                              Limits::min() * (1 - Limits::epsilon()),
                              0.1f,
                              0.2f,
                              0.3f,
                              1.0f / 3,
                              2.0f / 3,
                              Real(1e-7),
                              Real(123456.7),
                              Real(-1.70710683),
                              Real(5e-06),
                              Real(1e7),
                              Real(9999999),
                              Real(16777216),
                              Real(16777217),
                              Real(9007199254740992.0),
                              Real(1e21),
                              Real(1e22),
                              Real(1e23),
                              Real(123456789),
                              Real(0.5),
                              Real(0.25),
                              Real(100),
                              Real(1e-5),
                              Real(1e-4),
                              Real(1e15),
                              Real(1e16),
                              Real(1e17)};
  // For float this runs from 2^-149, the smallest subnormal, to 2^128, which ldexp returns as
  // infinity. The neighbours therefore bring in zero at the low end and max() at the high end.
  for (int e = Limits::min_exponent - Limits::digits; e <= Limits::max_exponent; ++e) {
    const Real power = std::ldexp(Real(1), e);
    values.push_back(power);
    values.push_back(std::nextafter(power, Real(0)));
    values.push_back(std::nextafter(power, Limits::infinity()));
  }
  // Starts five decades below the smallest normal power of ten, so for float 1e-42 to 1e-38 are
  // subnormal.
  for (int e = Limits::min_exponent10 - 5; e <= Limits::max_exponent10; ++e) {
    const Real power = static_cast<Real>(std::pow(10.0L, e));
    values.push_back(power);
    values.push_back(std::nextafter(power, Real(0)));
    values.push_back(std::nextafter(power, Limits::infinity()));
  }
  // The size is taken before the loop because push_back grows the vector; testing values.size()
  // instead would never end.
  const std::size_t count = values.size();
  for (std::size_t i = 0; i < count; ++i) values.push_back(-values[i]);
  return values;
}

// Bits must be an unsigned integer as wide as Real, or bit_cast does not compile. The result holds
// count values from random bits and then count / 4 short decimals, so 200000 gives 250000.
template <typename Real, typename Bits>
std::vector<Real> RandomValues(int count, std::uint32_t seed) {
  std::mt19937_64 generator(seed);
  std::vector<Real> values;
  while (static_cast<int>(values.size()) < count) {
    // Random bits spread the values evenly over the exponents, so tiny and huge magnitudes are as
    // common as those near one. Infinities and NaNs are drawn again.
    const Real value = std::bit_cast<Real>(static_cast<Bits>(generator()));
    if (std::isfinite(value)) values.push_back(value);
  }
  // Short decimals too: the texts of level files.
  std::uniform_int_distribution<int> digits(0, 99999);
  std::uniform_int_distribution<int> scale(-8, 8);
  for (int i = 0; i < count / 4; ++i) {
    // Digits 12345 with scale -3 give 12.345, worked out in double and then rounded to Real.
    values.push_back(static_cast<Real>(digits(generator) * std::pow(10.0, scale(generator))));
  }
  return values;
}

// The edge values use EXPECT so that each mismatch is listed; the random ones use ASSERT to stop
// at the first, as a broken digit loop could fail many thousands of times.
TEST(CompatCharConv, ShortestTextIsTheStandardsForEveryKindOfFloatAndDouble) {
  for (const float value : EdgeValues<float>()) EXPECT_EQ(OurShortest(value), StdShortest(value)) << value;
  for (const float value : RandomValues<float, std::uint32_t>(200000, 7)) {
    // The bits are printed because a stream shows six significant digits by default, too few to
    // tell neighbouring floats apart.
    ASSERT_EQ(OurShortest(value), StdShortest(value)) << std::bit_cast<std::uint32_t>(value);
  }
  for (const double value : EdgeValues<double>()) EXPECT_EQ(OurShortest(value), StdShortest(value)) << value;
  for (const double value : RandomValues<double, std::uint64_t>(50000, 8)) {
    ASSERT_EQ(OurShortest(value), StdShortest(value)) << std::bit_cast<std::uint64_t>(value);
  }
  // The sign of zero must survive: -0.0f is written as -0.
  const float specials[] = {0.0f, -0.0f, std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
  for (const float value : specials) EXPECT_EQ(OurShortest(value), StdShortest(value));
}

TEST(CompatCharConv, TextWithAPrecisionIsTheStandardsInEachFormat) {
  const std::chars_format formats[] = {std::chars_format::general, std::chars_format::scientific,
                                       std::chars_format::fixed};
  std::vector<float> values = EdgeValues<float>();
  const std::vector<float> random = RandomValues<float, std::uint32_t>(20000, 9);
  values.insert(values.end(), random.begin(), random.end());
  for (const float value : values) {
    for (const std::chars_format fmt : formats) {
      // The precision counts significant digits in general format but digits after the point in
      // the other two. 9 significant digits identify any float and 17 any double; for a float, 17
      // also shows digits of its exact binary value, as in 0.10000000149011612 for 0.1f.
      for (const int precision : {0, 1, 6, 7, 9, 17}) {
        ASSERT_EQ(OurPrecise(value, fmt, precision), StdPrecise(value, fmt, precision))
            << value << " precision " << precision;
        // Widening a float is exact, so the double overload gets the same number.
        ASSERT_EQ(OurPrecise(static_cast<double>(value), fmt, precision),
                  StdPrecise(static_cast<double>(value), fmt, precision));
      }
    }
  }
}

// Both calls need the six characters of 1.2345 and have room for four.
TEST(CompatCharConv, TooSmallABufferIsRefused) {
  char buffer[4];
  EXPECT_EQ(fallback::to_chars(buffer, buffer + sizeof buffer, 1.2345f).ec, std::errc::value_too_large);
  EXPECT_EQ(fallback::to_chars(buffer, buffer + sizeof buffer, 1.2345, std::chars_format::general, 5).ec,
            std::errc::value_too_large);
}

// A failed ASSERT in here leaves this call only, so the calling test goes on to its next text.
template <typename Real>
void ExpectSameReading(const std::string& text, std::chars_format fmt) {
  // Both results start from the same value, so a reader that writes to its output on an error
  // where std does not is caught by the final comparison.
  constexpr Real kUntouched = Real(-12345.5);
  Real ours = kUntouched;
  Real theirs = kUntouched;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const auto a = fallback::from_chars(first, last, ours, fmt);
  const auto b = std::from_chars(first, last, theirs, fmt);
  // The offset shows how much was consumed: 1.5x stops after three characters.
  ASSERT_EQ(a.ptr - first, b.ptr - first) << '"' << text << '"';
  ASSERT_EQ(a.ec, b.ec) << '"' << text << '"';
  // NaN has many bit patterns, so just its kind and its sign are compared.
  if (std::isnan(theirs)) {
    ASSERT_TRUE(std::isnan(ours)) << text;
    ASSERT_EQ(std::signbit(ours), std::signbit(theirs)) << text;
  } else {
    // Comparing bytes tells -0 from 0, which == takes as equal.
    ASSERT_EQ(std::memcmp(&ours, &theirs, sizeof ours), 0) << '"' << text << "\" " << ours << " vs " << theirs;
  }
}

// The format changes the answer for one text: fixed reads 1e5 as 1 and stops before the e, while
// scientific refuses 1.5 because it has no exponent.
template <typename Real>
void ExpectSameReadingInEachFormat(const std::string& text) {
  for (const std::chars_format fmt :
       {std::chars_format::general, std::chars_format::fixed, std::chars_format::scientific}) {
    ExpectSameReading<Real>(text, fmt);
  }
}

TEST(CompatCharConv, ReadingIsTheStandardsForNumbersMalformedTextsAndRangeErrors) {
  // Several entries straddle a rounding boundary. 1.000000059604644775390625 lies exactly halfway
  // between 1 and the next float, so the tie goes to the even 1, and a slightly larger text must
  // round up. 9007199254740993 is the same case for double. Half the smallest float is about
  // 7.006e-46, so 7e-46 falls below it and 8e-46 above. Exponents too long for an integer must
  // still count as huge or tiny, but 0.000e999 is zero.
  const std::vector<std::string> texts = {"0",
                                          "-0",
                                          "1",
                                          "-1",
                                          "1.5",
                                          ".5",
                                          "5.",
                                          ".",
                                          "-",
                                          "+1",
                                          " 1",
                                          "1 ",
                                          "",
                                          "e5",
                                          "1e",
                                          "1e+",
                                          "1e-",
                                          "1e5",
                                          "1E5",
                                          "1e+05",
                                          "1.5e-3x",
                                          "1.5x",
                                          "0x10",
                                          "00012.500",
                                          "1..2",
                                          "1.2.3",
                                          "--1",
                                          "-.5",
                                          "-.",
                                          "inf",
                                          "-inf",
                                          "INF",
                                          "Infinity",
                                          "-INFINITY",
                                          "infinit",
                                          "infx",
                                          "nan",
                                          "-nan",
                                          "NaN",
                                          "nan(123)",
                                          "nan(abc_1)",
                                          "nan(",
                                          "nan(1",
                                          "nan()",
                                          "1e38",
                                          "3.4028235e38",
                                          "3.4028236e38",
                                          "3.5e38",
                                          "1e39",
                                          "-1e39",
                                          "1e308",
                                          "1.8e308",
                                          "1e309",
                                          "1e-38",
                                          "1e-45",
                                          "1.4e-45",
                                          "7e-46",
                                          "8e-46",
                                          "1e-46",
                                          "1e-320",
                                          "4.9e-324",
                                          "2.4e-324",
                                          "2.5e-324",
                                          "1e-400",
                                          "0e-400",
                                          "0.000e999",
                                          "123456789012345678901234567890",
                                          "0.000000000000000000000000000000000000000000001401298464324817",
                                          "1.00000005960464477539062499999",
                                          "1.000000059604644775390625",
                                          "1.00000005960464477539062500001",
                                          "9007199254740993",
                                          "9007199254740993.0000000000000000001",
                                          "1e0000000000000000000005",
                                          "1e-99999999999999999999",
                                          "-1e99999999999999999999",
                                          "12345678901234567890e-30"};
  // Both types read each text because their ranges differ: 1e39 is out of range for float and
  // ordinary for double.
  for (const std::string& text : texts) {
    ExpectSameReadingInEachFormat<float>(text);
    ExpectSameReadingInEachFormat<double>(text);
  }
  // The texts our writers make, and random digits at random scales.
  std::mt19937 generator(11);
  for (const float value : RandomValues<float, std::uint32_t>(40000, 12)) {
    char buffer[64];
    const std::string shortest = StdShortest(value);
    ExpectSameReadingInEachFormat<float>(shortest);
    // A float's shortest text usually names another double: 0.1 read as double is not 0.1f
    // widened.
    ExpectSameReadingInEachFormat<double>(shortest);
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
    ExpectSameReadingInEachFormat<float>(buffer);
    // This gives 21 significant digits, more than a 64-bit integer can hold, in at most 27
    // characters.
    std::snprintf(buffer, sizeof buffer, "%.20e", static_cast<double>(value));
    ExpectSameReadingInEachFormat<float>(buffer);
  }
  std::uniform_int_distribution<int> length(1, 30);
  std::uniform_int_distribution<int> digit(0, 9);
  // Reaches past both ends of double's range, so overflow and underflow turn up among the ordinary
  // values.
  std::uniform_int_distribution<int> exponent(-340, 340);
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    const int n = length(generator);
    for (int j = 0; j < n; ++j) text += static_cast<char>('0' + digit(generator));
    // 12345 becomes 12.345, and a single digit such as 7 becomes .7, with nothing before the
    // point.
    text.insert(text.size() / 2, ".");
    text += "e" + std::to_string(exponent(generator));
    ExpectSameReadingInEachFormat<float>(text);
    ExpectSameReadingInEachFormat<double>(text);
  }
}

TEST(CompatCharConv, TheBridgeIsTheStandardsWhereItHasTheFloatForms) {
#if defined(__cpp_lib_to_chars)
  // Integers and floats alike resolve to std's.
  char buffer[32];
  // The expected texts are literals, since comparing with std would prove little where the bridge
  // is std.
  EXPECT_EQ(std::string(buffer, orbwander::compat::to_chars(buffer, buffer + sizeof buffer, 0.1f).ptr), "0.1");
  EXPECT_EQ(std::string(buffer, orbwander::compat::to_chars(buffer, buffer + sizeof buffer, -42).ptr), "-42");
#else
  GTEST_SKIP() << "this standard library has no floating to_chars: the fallback is the bridge";
#endif
}

}  // namespace
