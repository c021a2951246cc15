#pragma once

#include <limits>
#include <string_view>

namespace engine {

// How deeply a TOML text nests its tables and values, found without parsing it: the parts of
// a table header or a dotted key, plus the arrays and inline tables a value sits in. The
// parser recurses once per level, so a few kilobytes of "a.a.a…" would exhaust its stack;
// this lets the reader refuse such a text first. A malformed text gets a count too (the
// parser then reports what is wrong with it). `line` is where the deepest point is; with a
// limit, the scan stops at the first point deeper than it.
struct TomlNesting {
  int depth = 0;
  int line = 1;

  static TomlNesting Of(std::string_view text, int limit = std::numeric_limits<int>::max());
};

}  // namespace engine
