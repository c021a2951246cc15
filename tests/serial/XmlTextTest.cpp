#include "serial/XmlText.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <limits>
#include <random>

namespace orbwander {
namespace {

std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

struct FloatText {
    float value;
    const char* text;
};

TEST(XmlTextFloat, FormatsShortestOfSevenOrNineDigitsInGeneralForm) {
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
    std::uniform_int_distribution<std::uint32_t> bits;
    for (int i = 0; i < 50000; ++i) {
        const float value = std::bit_cast<float>(bits(generator));
        const std::string text = XmlText::FormatFloat(value);
        const std::optional<float> back = XmlText::ParseFloat(text);
        ASSERT_TRUE(back.has_value()) << text;
        if (std::isnan(value)) {
            EXPECT_TRUE(std::isnan(*back)) << text;
        } else {
            ASSERT_EQ(Bits(*back), Bits(value)) << text;
        }
    }
}

// The rule written out with printf and strtof: 7 digits when they read back, else 9.
std::string ByTheRule(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.7G", static_cast<double>(value));
    if (std::strtof(text, nullptr) != value) std::snprintf(text, sizeof text, "%.9G", static_cast<double>(value));
    return text;
}

TEST(XmlTextFloat, AgreesWithTheSevenOrNineDigitRule) {
    std::mt19937 generator(99);
    std::uniform_int_distribution<std::uint32_t> bits;
    for (int i = 0; i < 100000; ++i) {
        const float value = std::bit_cast<float>(bits(generator));
        if (!std::isfinite(value) || value == 0.0f) continue;
        ASSERT_EQ(XmlText::FormatFloat(value), ByTheRule(value)) << "bits " << std::hex << Bits(value);
    }
    // Around powers of two the reading-back interval is lopsided; and whole numbers.
    for (int e = -140; e < 128; ++e) {
        const float p = std::ldexp(1.0f, e);
        for (const float value : {p, std::nextafter(p, 0.0f), std::nextafter(p, 1e38f), -p}) {
            ASSERT_EQ(XmlText::FormatFloat(value), ByTheRule(value)) << value;
        }
    }
    for (const float value : {98765432.0f, 12345670.0f, 16777218.0f, 123456784.0f, 9999999.0f, 10000001.0f}) {
        EXPECT_EQ(XmlText::FormatFloat(value), ByTheRule(value)) << value;
    }
}

TEST(XmlTextFloat, ParsesLenientForms) {
    const FloatText cases[] = {
        {1.5f, " 1.5 "},     {1.5f, "\t\r\n1.5\n"}, {2.0f, "+2"},    {-0.0f, "-0"},
        {1000.0f, "1e3"},    {1e-5f, "1E-05"},      {0.5f, ".5"},    {5.0f, "5."},
        {1e7f, "1E+07"},     {0.0f, "1E-50"},       {-0.0f, "-1E-50"}, {0.0f, "1E-400"},
        {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
        // Halfway between two floats: to the even one.
        {16777216.0f, "16777217"},    {16777220.0f, "16777219"},    {16777216.0f, "1.6777217E7"},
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
    const std::optional<float> nan = XmlText::ParseFloat(" NaN ");
    ASSERT_TRUE(nan.has_value());
    EXPECT_TRUE(std::isnan(*nan));
}

TEST(XmlTextFloat, ReadsDecimalTextsToTheNearestFloat) {
    // Against the standard library's conversion, on texts of every shape the files hold.
    std::mt19937 generator(31);
    std::uniform_int_distribution<int> digitCount(1, 20);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> exponent(-50, 45);
    std::uniform_int_distribution<int> coin(0, 3);
    for (int i = 0; i < 200000; ++i) {
        std::string text = coin(generator) == 0 ? "-" : "";
        const int count = digitCount(generator);
        const int point = std::uniform_int_distribution<int>(0, count)(generator);
        for (int d = 0; d < count; ++d) {
            if (d == point && d > 0) text += '.';
            text += static_cast<char>('0' + digit(generator));
        }
        if (coin(generator) == 0) {
            text += 'E';
            text += std::to_string(exponent(generator));
        }
        float expected = 0.0f;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), expected);
        if (result.ec != std::errc{}) continue;  // out of range: covered by the cases above
        const std::optional<float> value = XmlText::ParseFloat(text);
        ASSERT_TRUE(value.has_value()) << text;
        ASSERT_EQ(Bits(*value), Bits(expected)) << text;
    }
}

TEST(XmlTextFloat, RejectsTextsThatAreNotNumbers) {
    const char* cases[] = {"", " ", "1e", "1e+", "abc", "1,5", "0x10", "inf", "nan", "-nan", "INFINITY",
                           "1.5f", "1 2", "--1", "+-1", "+", "-", ".", "e5", "1E+39", "-1E+39", "1E+400"};
    for (const char* text : cases) {
        EXPECT_FALSE(XmlText::ParseFloat(text).has_value()) << '"' << text << '"';
    }
}

TEST(XmlTextInteger, ParsesDecimalWithSignAndWhitespace) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    };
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
    EXPECT_FALSE(XmlText::ParseInt32("2147483648").has_value());
}

TEST(XmlTextInteger, FormatsDecimal) {
    EXPECT_EQ(XmlText::FormatInt(0), "0");
    EXPECT_EQ(XmlText::FormatInt(-12), "-12");
    EXPECT_EQ(XmlText::FormatInt(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

TEST(XmlTextBool, ReadsTrueFalseOneZeroOnly) {
    struct Case {
        const char* text;
        std::optional<bool> value;
    };
    const Case cases[] = {
        {"true", true},   {"false", false}, {"1", true},           {"0", false},
        {" true\n", true}, {"True", std::nullopt}, {"FALSE", std::nullopt}, {"yes", std::nullopt},
        {"2", std::nullopt}, {"", std::nullopt}, {"01", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XmlText::ParseBool(c.text), c.value) << '"' << c.text << '"';
    }
    EXPECT_EQ(XmlText::FormatBool(true), "true");
    EXPECT_EQ(XmlText::FormatBool(false), "false");
}

}  // namespace
}  // namespace orbwander
