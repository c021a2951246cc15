#include "serial/DecimalFloat.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "compat/Bit.h"
#include "compat/CharConv.h"
#include "serial/XmlText.h"

namespace orbwander {
namespace {

std::uint32_t Bits(float value) { return compat::bit_cast<std::uint32_t>(value); }

// The full conversion the quick one must match bit for bit.
float Full(const std::string& text) {
  float value = 0.0f;
  const auto result = compat::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_EQ(result.ec, std::errc{}) << text;
  EXPECT_EQ(result.ptr, text.data() + text.size()) << text;
  return value;
}

// Checks one text: when the quick way answers, it answers what the full way does.
bool QuickAgrees(const std::string& text) {
  float quick = 0.0f;
  if (!DecimalFloat::Quick(text, quick)) return false;
  EXPECT_EQ(Bits(quick), Bits(Full(text))) << '"' << text << '"';
  return true;
}

TEST(DecimalFloat, TakesTheWrittenHeightsAndMatchesTheFullConversion) {
  // Heights as the map writer writes them (7 or 9 digits, exponent form when small or
  // large): nearly all must take the quick way, and every answer must be exact.
  std::mt19937 generator(7);
  std::uniform_real_distribution<float> height(-1000.0f, 1000.0f);
  int quick = 0;
  constexpr int kCount = 100000;
  for (int i = 0; i < kCount; ++i) {
    if (QuickAgrees(XmlText::FormatFloat(height(generator)))) ++quick;
  }
  EXPECT_GT(quick, kCount * 99 / 100);

  // Every bit pattern of the normal range, whatever the quick way does with it.
  std::uniform_int_distribution<std::uint32_t> bits;
  for (int i = 0; i < kCount; ++i) {
    const float value = compat::bit_cast<float>(bits(generator));
    if (std::isfinite(value)) QuickAgrees(XmlText::FormatFloat(value));
  }
}

TEST(DecimalFloat, StepsAsideAtTiesAndForOtherForms) {
  struct Case {
    const char* text;
    bool quick;
  };
  const Case cases[] = {
      {"1", true},
      {"-100", true},
      {"0.11", true},
      {"1.70710683", true},
      {"1E-05", true},
      {"1E+07", true},
      {"5e-6", true},
      {"123456.7", true},
      {"-0", true},
      {"0E+999", false},
      {"0.000", true},
      {"1234567890123456", true},
      // Ties between two floats: the full way rounds them to even.
      {"16777217", false},
      {"16777219", false},
      {"1.6777217E7", false},
      // Beyond one exact double operation, or outside the normal range.
      {"12345678901234567", false},
      {"1E+23", false},
      {"1E-23", false},
      {"3.4028235E+38", false},
      {"1E-45", false},
      {"1.17549435E-38", false},
      {"1E+39", false},
      // Forms the lenient reader takes the full way.
      {"+1", false},
      {" 1", false},
      {"1 ", false},
      {"1.", false},
      {".5", false},
      {"1e", false},
      {"1e+", false},
      {"0x1", false},
      {"INF", false},
      {"NaN", false},
      {"", false},
      {"-", false},
      {"1E0001", false},
  };
  for (const Case& c : cases) {
    float value = 0.0f;
    EXPECT_EQ(DecimalFloat::Quick(c.text, value), c.quick) << '"' << c.text << '"';
    if (c.quick) {
      EXPECT_EQ(Bits(value), Bits(Full(c.text))) << '"' << c.text << '"';
    }
  }
}

TEST(DecimalFloat, RoundsCorrectlyNextToTies) {
  // Odd whole numbers above 2^24 lie halfway between two floats; a hair above or below
  // they round up or down. A wrong test for ties shows here as a rounding to the wrong side.
  int quick = 0;
  for (std::int64_t k = (1 << 24) + 1; k < (1 << 24) + 4001; k += 2) {
    const std::string whole = std::to_string(k);
    EXPECT_FALSE(QuickAgrees(whole)) << whole;
    for (const std::string& text :
         {whole + ".000001", std::to_string(k - 1) + ".999999", whole + "0E-1", whole + ".5E-0"}) {
      if (QuickAgrees(text)) ++quick;
    }
  }
  EXPECT_GT(quick, 0);
  // And at the ties of the next binade, where floats are 4 apart.
  for (std::int64_t k = (1 << 25) + 2; k < (1 << 25) + 4002; k += 4) EXPECT_FALSE(QuickAgrees(std::to_string(k)));
}

TEST(DecimalFloat, PrefixEndsWhereTheNumberEnds) {
  // The map reader reads a number up to its closing quote; Quick takes a text exactly
  // when the prefix read reaches its end.
  struct Case {
    std::string text;
    std::ptrdiff_t end;  // -1: no quick answer
  };
  const Case cases[] = {
      {"1.5\"", 3},   {"-2E+07'", 6}, {"7", 1},   {"1.5.3", 3},       {"12x", 2},
      {"1.5e\"", -1}, {"1.\"", -1},   {"\"", -1}, {"16777217\"", -1},
  };
  for (const Case& c : cases) {
    float value = 0.0f;
    const char* const begin = c.text.data();
    const char* const stop = DecimalFloat::QuickPrefix(begin, begin + c.text.size(), value);
    if (c.end < 0) {
      EXPECT_EQ(stop, nullptr) << c.text;
      continue;
    }
    ASSERT_NE(stop, nullptr) << c.text;
    EXPECT_EQ(stop - begin, c.end) << c.text;
    EXPECT_EQ(Bits(value), Bits(Full(c.text.substr(0, static_cast<std::size_t>(c.end))))) << c.text;
  }
}

}  // namespace
}  // namespace orbwander
