/*
 * Checks a scan of TOML text that tells how deep its tables and values nest and on which line that
 * depth is first reached. The text need not be valid, and an optional limit ends the scan early.
 */
#include "engine/platform/TomlNesting.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

std::string Repeat(const std::string& piece, int times, const std::string& between = "") {
  std::string out;
  for (int i = 0; i < times; ++i) out += (i ? between : "") + piece;
  return out;
}

TEST(TomlNesting, CountsHeadersDottedKeysAndNestedValues) {
  // Header parts, key parts and array brackets add up. In { b = { c.d = 1 } } under a, the depth
  // is 1 for a, 2 for b and 4 for c.d; an inline table counts through its keys, not its braces.
  // Where several places are equally deep, the line is that of the first.
  const struct {
    const char* name;
    std::string text;
    int depth;
    int line;
  } cases[] = {
      {"empty", "", 0, 1},
      {"one value", "a = 1\n", 1, 1},
      {"a float is no key part", "a = 1.5\nb = [1.5, 2.5, 3.5]\n", 2, 2},
      {"value under a header", "[server]\nurl = \"https://x.y.z/api\"\n", 2, 2},
      {"dotted header", "\n[a.b.c]\nd = 1\n", 4, 3},
      {"array of tables", "[[a.b]]\nc = 1\n", 3, 2},
      {"dotted key", "a.b.c.d = 1\n", 4, 1},
      {"quoted key parts hold dots", "\"a.b.c\".'d.e' = 1\n", 2, 1},
      {"dots in strings and comments", "a = \"x.y.z\" # p.q.r.s.t\nb = '''1.2.3\n4.5.6'''\n", 1, 1},
      {"nested arrays", "a = [[[1]], 2]\n", 4, 1},
      {"array over lines", "a = [\n  [\n    [1],\n  ],\n]\n", 4, 3},
      {"inline tables", "a = { b = { c.d = 1 }, e = 2 }\n", 4, 1},
      {"deep dotted key", Repeat("k", 50000, ".") + " = 1\n", 50000, 1},
      {"deep header", "[" + Repeat("k", 3000, ".") + "]\n", 3000, 1},
      {"deep inline tables", "a = " + Repeat("{b=", 500) + "1" + Repeat("}", 500) + "\n", 501, 1},
      {"deep arrays", "a = " + Repeat("[", 700) + Repeat("]", 700) + "\n", 701, 1},
      {"escaped quote in a string", "a = \"\\\" [[[[\"\nb = 1\n", 1, 1},
      {"unterminated string ends at the line", "a = \"x\nb.c.d = 1\n", 3, 2},
  };
  for (const auto& c : cases) {
    const TomlNesting nesting = TomlNesting::Of(c.text);
    EXPECT_EQ(nesting.depth, c.depth) << c.name;
    EXPECT_EQ(nesting.line, c.line) << c.name;
  }
}

TEST(TomlNesting, WithALimitStopsWhereTheTextFirstGoesDeeper) {
  const std::string text = "a = 1\n[" + Repeat("k", 5, ".") + "]\nb = [[[1]]]\n" + Repeat("k", 9, ".") + " = 1\n";
  EXPECT_EQ(TomlNesting::Of(text).depth, 14);
  const TomlNesting limited = TomlNesting::Of(text, 4);
  EXPECT_EQ(limited.depth, 5);
  EXPECT_EQ(limited.line, 2);
  EXPECT_EQ(TomlNesting::Of(text, 7).line, 3);
  EXPECT_EQ(TomlNesting::Of(text, 14).depth, 14);
}

}  // namespace
}  // namespace engine
