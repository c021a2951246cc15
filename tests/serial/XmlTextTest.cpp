/*
 * Pins down how floats, integers and booleans are written as XML text and read back. Fixed tables
 * give the exact spelling and the edge cases, and random values then compare the code with an
 * independent reference: printf and strtof for writing, from_chars for reading. The generators
 * have fixed seeds, so a failure repeats on the next run. Floats are mostly compared by bit
 * pattern, because a stored value must come back unchanged, down to the sign of zero.
 */
#include "serial/XmlText.h"
#include "compat/Bit.h"
#include "compat/CharConv.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <string>
#include <limits>
#include <random>

namespace orbwander {
namespace {

// Comparing bits tells -0 from 0, which == treats as equal.
std::uint32_t Bits(float value) { return compat::bit_cast<std::uint32_t>(value); }

// Used in both directions: as a value with the text it must be written as, and as a text with the
// value it must be read as.
struct FloatText {
  float value;
  const char* text;
};

TEST(XmlTextFloat, FormatsShortestOfSevenOrNineDigitsInGeneralForm) {
  // Seven digits are used when they read back to the same float, otherwise nine: 0.11 is enough,
  // but 1.707107 would read back as another float, so 1.70710683 is written. The digit count also
  // decides when the exponent form starts: 1e7 fits in seven digits but needs eight places, giving
  // 1E+07, while 12345678 takes the nine-digit way and stays plain. On the small side 0.0001 is
  // still plain and 1E-05 is not. NaN loses its sign.
  const FloatText cases[] = {
      {1.0f, "1"},
      {-100.0f, "-100"},
      {0.11f, "0.11"},
      {1.1f, "1.1"},
      {0.3f, "0.3"},
      {1.70710683f, "1.70710683"},
      {2.70710683f, "2.70710683"},
      {0.333333343f, "0.333333343"},
      {-0.001f, "-0.001"},
      {0.0001f, "0.0001"},
      {1e-5f, "1E-05"},
      {5e-6f, "5E-06"},
      {123456.7f, "123456.7"},
      {1234567.0f, "1234567"},
      {12345678.0f, "12345678"},
      {1e7f, "1E+07"},
      {1e8f, "1E+08"},
      {9999999.0f, "9999999"},
      {std::numeric_limits<float>::max(), "3.40282347E+38"},
      {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
      {-0.0f, "-0"},
      {0.0f, "0"},
      {std::numeric_limits<float>::infinity(), "INF"},
      {-std::numeric_limits<float>::infinity(), "-INF"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {-std::numeric_limits<float>::quiet_NaN(), "NaN"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(XmlText::FormatFloat(c.value), c.text) << "bits " << std::hex << Bits(c.value);
  }
}

TEST(XmlTextFloat, EveryFloatReadsBackBitForBit) {
  std::mt19937 generator(12345);
  // Drawing bit patterns rather than values reaches every exponent equally, including subnormals,
  // infinities and NaNs.
  std::uniform_int_distribution<std::uint32_t> bits;
  for (int i = 0; i < 50000; ++i) {
    const float value = compat::bit_cast<float>(bits(generator));
    const std::string text = XmlText::FormatFloat(value);
    const std::optional<float> back = XmlText::ParseFloat(text);
    ASSERT_TRUE(back.has_value()) << text;
    // The text NaN carries neither sign nor payload, so only being a NaN can survive the round
    // trip.
    if (std::isnan(value)) {
      EXPECT_TRUE(std::isnan(*back)) << text;
    } else {
      ASSERT_EQ(Bits(*back), Bits(value)) << text;
    }
  }
}

// True when the value's exact decimal expansion has `digits` + 1 significant digits, the last
// a 5: rounding to `digits` is then a tie, which printf breaks towards even.
bool ExactTieAt(float value, int digits) {
  char text[256];
  // A float has at most 112 significant decimal digits, so 150 places after the point print it
  // exactly, and the text still fits the buffer.
  std::snprintf(text, sizeof text, "%.150e", std::fabs(static_cast<double>(value)));
  std::string mantissa(text, std::strchr(text, 'e'));
  mantissa.erase(1, 1);  // the point
  // With the trailing zeros gone, the length is the number of significant digits. For 2^-14 the
  // text 6.103515625 leaves 6103515625: ten digits ending in 5, hence a tie at nine.
  mantissa.erase(mantissa.find_last_not_of('0') + 1);
  return static_cast<int>(mantissa.size()) == digits + 1 && mantissa.back() == '5';
}

// The rule written out with printf and strtof: 7 digits when they read back, else 9. printf
// rounds an exact tie to even; the format rounds it away from zero, which printf does for the
// next double beyond the tie.
std::string ByTheRule(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.7G", static_cast<double>(value));
  // Seven digits are kept only if they read back to this very float.
  if (std::strtof(text, nullptr) == value) return text;
  double shown = value;
  // For 2^-14 printf alone would give 6.10351562E-05. One double step away from zero puts the
  // value past the middle, so it prints 6.10351563E-05; the step is far too small to change
  // anything else. The far limit takes the sign of the value so that negative ties also move
  // outward.
  if (ExactTieAt(value, 9)) shown = std::nextafter(shown, value < 0 ? -1e300 : 1e300);
  std::snprintf(text, sizeof text, "%.9G", shown);
  return text;
}

TEST(XmlTextFloat, AgreesWithTheSevenOrNineDigitRule) {
  std::mt19937 generator(99);
  std::uniform_int_distribution<std::uint32_t> bits;
  for (int i = 0; i < 100000; ++i) {
    const float value = compat::bit_cast<float>(bits(generator));
    // printf spells NaN in capitals, unlike the format. Infinities, NaN and both zeros have their
    // fixed cases in the table above.
    if (!std::isfinite(value) || value == 0.0f) continue;
    ASSERT_EQ(XmlText::FormatFloat(value), ByTheRule(value)) << "bits " << std::hex << Bits(value);
  }
  // Around powers of two the reading-back interval is lopsided; and whole numbers.
  for (int e = -140; e < 128; ++e) {
    // Exponents below -126 give subnormal floats, so the sweep covers these as well.
    const float p = std::ldexp(1.0f, e);
    for (const float value : {p, std::nextafter(p, 0.0f), std::nextafter(p, 1e38f), -p}) {
      ASSERT_EQ(XmlText::FormatFloat(value), ByTheRule(value)) << value;
    }
  }
  for (const float value : {98765432.0f, 12345670.0f, 16777218.0f, 123456784.0f, 9999999.0f, 10000001.0f}) {
    EXPECT_EQ(XmlText::FormatFloat(value), ByTheRule(value)) << value;
  }
}

// A value exactly half way between two 9-digit texts is written with the one farther from
// zero, as the stored format's own writer does (printf and to_chars would take the even one).
TEST(XmlTextFloat, RoundsNineDigitTiesHalfAwayFromZero) {
  // 156619.0625 lies exactly between 156619.062 and 156619.063; rounding to even would pick the
  // first, the format picks the second. For 1571460.375 the choice is .37 or .38, and both rules
  // pick .38. The neighbouring floats of 156619.0625 are 1/64 away, at 156619.046875 and
  // 156619.078125, and so are no ties.
  const FloatText cases[] = {
      {0.00006103515625f, "6.10351563E-05"},  // 2^-14
      {-0.00006103515625f, "-6.10351563E-05"},
      {0.0001220703125f, "0.000122070313"},  // 2^-13
      {156619.0625f, "156619.063"},
      {-156619.0625f, "-156619.063"},
      {6051.390625f, "6051.39063"},
      {42283.40625f, "42283.4063"},
      {1726199.625f, "1726199.63"},
      // Ties after an odd digit: the same either way.
      {1571460.375f, "1571460.38"},
      {299856.9375f, "299856.938"},
      // Near ties that are not ties round to nearest as before.
      {std::nextafter(156619.0625f, 0.0f), "156619.047"},
      {std::nextafter(156619.0625f, 1e9f), "156619.078"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(XmlText::FormatFloat(c.value), c.text);
    EXPECT_EQ(Bits(*XmlText::ParseFloat(c.text)), Bits(c.value)) << c.text;
  }
}

TEST(XmlTextFloat, ParsesLenientForms) {
  // Values too small for a float become a zero that keeps its sign, whereas values too large are
  // refused in a later test. 16777217 lies between 16777216 and 16777218 and goes to the first,
  // whose last mantissa bit is 0; by the same rule 16777219 goes up to 16777220.
  const FloatText cases[] = {
      {1.5f, " 1.5 "},
      {1.5f, "\t\r\n1.5\n"},
      {2.0f, "+2"},
      {-0.0f, "-0"},
      {1000.0f, "1e3"},
      {1e-5f, "1E-05"},
      {0.5f, ".5"},
      {5.0f, "5."},
      {1e7f, "1E+07"},
      {0.0f, "1E-50"},
      {-0.0f, "-1E-50"},
      {0.0f, "1E-400"},
      {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
      // Halfway between two floats: to the even one.
      {16777216.0f, "16777217"},
      {16777220.0f, "16777219"},
      {16777216.0f, "1.6777217E7"},
      {std::numeric_limits<float>::infinity(), "INF"},
      {-std::numeric_limits<float>::infinity(), "-INF"},
      {std::numeric_limits<float>::infinity(), "Infinity"},
      {-std::numeric_limits<float>::infinity(), " -Infinity "},
  };
  for (const auto& c : cases) {
    const std::optional<float> value = XmlText::ParseFloat(c.text);
    ASSERT_TRUE(value.has_value()) << '"' << c.text << '"';
    EXPECT_EQ(Bits(*value), Bits(c.value)) << '"' << c.text << '"';
  }
  // NaN is checked apart from the table, since its exact bits are not promised.
  const std::optional<float> nan = XmlText::ParseFloat(" NaN ");
  ASSERT_TRUE(nan.has_value());
  EXPECT_TRUE(std::isnan(*nan));
}

TEST(XmlTextFloat, ReadsDecimalTextsToTheNearestFloat) {
  // Against the standard library's conversion, on texts of every shape the files hold.
  std::mt19937 generator(31);
  // Up to 20 digits goes beyond what a double can hold exactly, so a shortcut through double
  // arithmetic would be caught rounding twice.
  std::uniform_int_distribution<int> digitCount(1, 20);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> exponent(-50, 45);
  // One draw in four gives a minus sign, and another one in four an exponent.
  std::uniform_int_distribution<int> coin(0, 3);
  for (int i = 0; i < 200000; ++i) {
    std::string text = coin(generator) == 0 ? "-" : "";
    const int count = digitCount(generator);
    const int point = std::uniform_int_distribution<int>(0, count)(generator);
    for (int d = 0; d < count; ++d) {
      // A point drawn at 0 or at count is not written, so these texts neither start nor end with
      // one; with three digits only positions 1 and 2 produce a point.
      if (d == point && d > 0) text += '.';
      text += static_cast<char>('0' + digit(generator));
    }
    if (coin(generator) == 0) {
      text += 'E';
      text += std::to_string(exponent(generator));
    }
    float expected = 0.0f;
    const auto result = compat::from_chars(text.data(), text.data() + text.size(), expected);
    if (result.ec != std::errc{}) continue;  // out of range: covered by the cases above
    const std::optional<float> value = XmlText::ParseFloat(text);
    ASSERT_TRUE(value.has_value()) << text;
    ASSERT_EQ(Bits(*value), Bits(expected)) << text;
  }
}

TEST(XmlTextFloat, RejectsTextsThatAreNotNumbers) {
  // Lenient has its limits: the special names must match in case, so INF and Infinity are read but
  // inf and INFINITY are not. Space is allowed around a number but not within it, and overflow
  // gives no value instead of infinity.
  const char* cases[] = {"",     " ",   "1e",  "1e+", "abc", "1,5", "0x10", "inf", "nan",   "-nan",   "INFINITY",
                         "1.5f", "1 2", "--1", "+-1", "+",   "-",   ".",    "e5",  "1E+39", "-1E+39", "1E+400"};
  for (const char* text : cases) {
    EXPECT_FALSE(XmlText::ParseFloat(text).has_value()) << '"' << text << '"';
  }
}

TEST(XmlTextInteger, ParsesDecimalWithSignAndWhitespace) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> value;
  };
  // The two 19-digit limits are accepted, and one past the maximum is refused, not wrapped.
  // Leading zeros do not mean octal: 007 is 7.
  const Case cases[] = {
      {"12", 12},
      {" -3 ", -3},
      {"+7", 7},
      {"007", 7},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"9223372036854775808", std::nullopt},
      {"1.0", std::nullopt},
      {"1e3", std::nullopt},
      {"", std::nullopt},
      {"+-1", std::nullopt},
      {"- 1", std::nullopt},
      {"0x1", std::nullopt},
      {"1 2", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(XmlText::ParseInt64(c.text), c.value) << '"' << c.text << '"';
  }
  EXPECT_EQ(XmlText::ParseInt32("2147483647"), 2147483647);
  EXPECT_EQ(XmlText::ParseInt32("-2147483648"), std::numeric_limits<std::int32_t>::min());
  // One past the 32-bit maximum would still fit in 64 bits, so the narrower range needs its own
  // check.
  EXPECT_FALSE(XmlText::ParseInt32("2147483648").has_value());
}

TEST(XmlTextInteger, FormatsDecimal) {
  EXPECT_EQ(XmlText::FormatInt(0), "0");
  EXPECT_EQ(XmlText::FormatInt(-12), "-12");
  // The minimum has no positive counterpart in 64 bits, so negating it before writing the digits
  // would overflow.
  EXPECT_EQ(XmlText::FormatInt(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

TEST(XmlTextBool, ReadsTrueFalseOneZeroOnly) {
  struct Case {
    const char* text;
    std::optional<bool> value;
  };
  // The match is on the exact lower-case text once outer whitespace is dropped, not on a numeric
  // value: 1 is true, but 01 and 2 are refused.
  const Case cases[] = {
      {"true", true},         {"false", false},        {"1", true},           {"0", false},        {" true\n", true},
      {"True", std::nullopt}, {"FALSE", std::nullopt}, {"yes", std::nullopt}, {"2", std::nullopt}, {"", std::nullopt},
      {"01", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(XmlText::ParseBool(c.text), c.value) << '"' << c.text << '"';
  }
  EXPECT_EQ(XmlText::FormatBool(true), "true");
  EXPECT_EQ(XmlText::FormatBool(false), "false");
}

}  // namespace
}  // namespace orbwander
