#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace orbwander {

// A day of the calendar, as the player's clock tells it.
struct CalendarDate {
  int year = 1970;
  int month = 1;
  int day = 1;

  // Today on this machine's local clock.
  static CalendarDate Today();
  // "2026-12-25".
  std::string Text() const;
  bool Valid() const;
  bool operator==(const CalendarDate&) const = default;
};

// The fastest win of a level: its time to the hundredth of a second, and the day it was won.
struct BestTime {
  std::int64_t hundredths = 0;
  CalendarDate date;

  double seconds() const { return static_cast<double>(hundredths) / 100; }
  bool operator==(const BestTime&) const = default;
};

// The best time of each won level, kept in a file of its own in the data folder (not in the
// settings file, whose format the settings server reads). See docs/best-times.md.
class BestTimes {
 public:
  static constexpr const char* kFileName = "best-times.toml";
  static constexpr const char* kCorruptSuffix = ".corrupt";
  // Ten thousand levels take under half a megabyte; anything larger is not ours.
  static constexpr std::size_t kMaxFileBytes = 1024 * 1024;
  // Longer than any level lasts; keeps a hand-edited figure within reach of the arithmetic.
  static constexpr double kLongestSeconds = 1e7;

  // In the data folder in use.
  static std::filesystem::path FilePath();

  // The stored times, or none. Never fails: a file that cannot be read (not a regular file,
  // over kMaxFileBytes, not a best-times document) is moved aside with ".corrupt" appended
  // (".corrupt-2" and on when that is taken), logged, and the store starts empty.
  static BestTimes Load();
  static BestTimes Load(const std::filesystem::path& file);

  std::optional<BestTime> Best(std::int32_t level) const;
  // Keeps `seconds` (rounded to the hundredth) when it beats the level's best, and writes the
  // file at once. An equal time is not a new best. Returns whether it was one; a time or level
  // that cannot be a win is refused and logged. A failed write is logged; the time is still
  // kept for this run.
  bool Record(std::int32_t level, double seconds, const CalendarDate& date);

  const std::map<std::int32_t, BestTime>& all() const { return times_; }

 private:
  explicit BestTimes(std::filesystem::path file) : file_(std::move(file)) {}

  std::filesystem::path file_;
  std::map<std::int32_t, BestTime> times_;
};

}  // namespace orbwander
