/*
 * Converts best times to and from their TOML text. Write formats each entry by hand from whole
 * hundredths, and Read turns it back through LevelNumber for the key and Entry for the time and
 * date. Every refusal goes through Fail, so the caller gets one exception type whose text starts
 * with the source's name. Reading is all or nothing: the first bad entry ends it.
 */
#include "progress/BestTimesFile.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include <toml++/toml.h>

#include "compat/CharConv.h"
#include "core/Settings.h"
#include "engine/platform/TomlNesting.h"

namespace orbwander::BestTimesFile {
namespace {

// The document is two tables deep; a deeper text is not ours, and the parser recurses once
// per level, so it must never see one.
constexpr int kMaxNesting = 8;

[[noreturn]] void Fail(std::string_view source, const std::string& what) {
  throw std::runtime_error(std::string(source) + ": " + what);
}

std::int32_t LevelNumber(std::string_view key, std::string_view source) {
  std::int32_t level = 0;
  const char* end = key.data() + key.size();
  const auto [ptr, ec] = compat::from_chars(key.data(), end, level);
  // Requiring the number to end where the key ends refuses a key such as "12a", which would
  // otherwise read as level 12.
  if (key.empty() || ec != std::errc() || ptr != end || level < Settings::kLowestLevel ||
      level > Settings::kHighestLevel) {
    Fail(source, "[levels." + std::string(key) + "] is not a level from " + std::to_string(Settings::kLowestLevel) +
                     " to " + std::to_string(Settings::kHighestLevel));
  }
  return level;
}

BestTime Entry(const toml::table& entry, std::int32_t level, std::string_view source) {
  const std::string where = "level " + std::to_string(level);
  std::optional<double> seconds = entry["seconds"].value<double>();  // an integer reads too
  // The upper limit also keeps the multiplication by 100 below well inside the range of the
  // rounded integer.
  if (!seconds || !std::isfinite(*seconds) || *seconds <= 0 || *seconds > BestTimes::kLongestSeconds) {
    Fail(source, where + ": seconds must be a number above 0 and at most " +
                     std::to_string(static_cast<long long>(BestTimes::kLongestSeconds)));
  }
  // Only a bare TOML date counts; a quoted "2026-12-25" is a string and leaves the pointer null.
  const toml::date* date = entry["date"].as_date() ? &entry["date"].as_date()->get() : nullptr;
  if (!date) Fail(source, where + ": date must be a date such as 2026-12-25");
  BestTime best;
  // Rounding rather than cutting off matters because 42.15 has no exact binary form: a product
  // just under 4215 must still give 4215.
  best.hundredths = std::llround(*seconds * 100);
  best.date = {date->year, date->month, date->day};
  // A time such as 0.004 passes the check above 0 but rounds to no hundredths at all, so it is
  // caught here.
  if (best.hundredths <= 0) Fail(source, where + ": seconds round to 0.00");
  if (!best.date.Valid()) Fail(source, where + ": " + best.date.Text() + " is not a day of the calendar");
  return best;
}

}  // namespace

std::string Write(const std::map<std::int32_t, BestTime>& times) {
  // Written by hand rather than by the TOML library, which may print 42.15 as
  // 42.149999999999999: the player who opens the file sees the time the game showed.
  std::string text = "# orbwander: the best time of each won level (see docs/best-times.md)\n";
  char line[96];
  // The map is ordered, so levels come out in ascending order. 4205 hundredths split into 42 and
  // 5, and the two-digit padding makes that 42.05 instead of 42.5.
  for (const auto& [level, best] : times) {
    const long long whole = best.hundredths / 100;
    const long long part = best.hundredths % 100;
    std::snprintf(line, sizeof line, "\n[levels.%d]\nseconds = %lld.%02lld\ndate = ", static_cast<int>(level), whole,
                  part);
    text += line;
    // The date stays unquoted so that Read finds a TOML date and not a string.
    text += best.date.Text() + "\n";
  }
  return text;
}

std::map<std::int32_t, BestTime> Read(std::string_view text, std::string_view source) {
  // This has to run before the parse, since it is what keeps deeply nested text away from the
  // recursive parser.
  if (const engine::TomlNesting nesting = engine::TomlNesting::Of(text, kMaxNesting); nesting.depth > kMaxNesting) {
    Fail(source, "line " + std::to_string(nesting.line) + ": nests deeper than a best-times file does");
  }
  toml::table document;
  try {
    // The library's parse error is turned into the module's own exception, with the line number
    // kept.
    document = toml::parse(text, source);
  } catch (const toml::parse_error& error) {
    Fail(source, "line " + std::to_string(error.source().begin.line) + ": " + std::string(error.description()));
  }
  std::map<std::int32_t, BestTime> times;
  const toml::node_view<toml::node> levels = document["levels"];
  // A document without a levels table is valid and simply holds no wins.
  if (!levels) return times;
  const toml::table* table = levels.as_table();
  if (!table) Fail(source, "levels must be a table of levels");
  for (const auto& [key, node] : *table) {
    const std::int32_t level = LevelNumber(key.str(), source);
    const toml::table* entry = node.as_table();
    if (!entry) Fail(source, "level " + std::to_string(level) + " must be a table");
    times[level] = Entry(*entry, level, source);
  }
  return times;
}

}  // namespace orbwander::BestTimesFile
