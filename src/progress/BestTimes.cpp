/*
 * Keeps the fastest win of each level in memory and on disk. Load fills the store through
 * BestTimesFile::Read, and Record compares a win with the held time and rewrites the whole file
 * when it is faster. Record refuses what Read would refuse, because a single bad entry makes the
 * next Load set the whole file aside.
 */
#include "progress/BestTimes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <stdexcept>

#include "core/Settings.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/MoveAside.h"
#include "engine/platform/RegularFile.h"
#include "progress/BestTimesFile.h"

namespace orbwander {
namespace {

// Century years are leap years only when 400 divides them: 2000 is one, 1900 is not.
bool LeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month indexes the table, so it must already be 1 to 12; Valid tests it before calling.
int DaysIn(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && LeapYear(year) ? 29 : kDays[month - 1];
}

// Moves an unreadable file out of the way so the next start does not meet it again, and
// keeps it, and every earlier one, for whoever wants to look at it.
void KeepAside(const std::filesystem::path& file, const std::string& why) {
  const std::string reason = engine::Log::Excerpt(why, 400);  // it may quote the file
  const engine::MoveAsideResult moved = engine::MoveAside(file, BestTimes::kCorruptSuffix);
  if (!moved) {
    engine::Log::Error("Best times: " + file.string() + " cannot be read (" + reason + ") nor kept aside (" +
                       moved.error + "); no best times this run");
  } else {
    engine::Log::Error("Best times: " + file.string() + " cannot be read (" + reason + "); kept as " +
                       moved.target.string() + ", starting with no best times");
  }
}

}  // namespace

CalendarDate CalendarDate::Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // Without a readable clock the result is the default date, 1970-01-01, which Valid accepts, so a
  // win can still be recorded.
  if (now == static_cast<std::time_t>(-1) || !localtime_r(&now, &local)) return {};
  // The C library counts years from 1900 and months from 0.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string CalendarDate::Text() const {
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

bool CalendarDate::Valid() const {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysIn(year, month);
}

std::filesystem::path BestTimes::FilePath() { return engine::DataFolder::Path() / kFileName; }

BestTimes BestTimes::Load() { return Load(FilePath()); }

BestTimes BestTimes::Load(const std::filesystem::path& file) {
  BestTimes store(file);
  const engine::FileReadResult read = engine::ReadRegularFile(file, kMaxFileBytes);
  // A missing file is the normal first start, so it is neither logged nor moved aside.
  if (read.status == engine::FileReadResult::Status::Missing) return store;  // nothing won yet
  if (!read) {
    KeepAside(file, read.error);
    return store;
  }
  try {
    // Read throws before the assignment takes place, so the store holds either all entries of the
    // file or none.
    store.times_ = BestTimesFile::Read(read.bytes, file.string());
  } catch (const std::exception& e) {
    KeepAside(file, e.what());
  }
  return store;
}

std::optional<BestTime> BestTimes::Best(std::int32_t level) const {
  const auto found = times_.find(level);
  if (found == times_.end()) return std::nullopt;
  return found->second;
}

bool BestTimes::Record(std::int32_t level, double seconds, const CalendarDate& date) {
  // The finite test comes first among the time checks because a NaN would pass both comparisons
  // after it.
  if (level < Settings::kLowestLevel || level > Settings::kHighestLevel || !std::isfinite(seconds) || seconds <= 0 ||
      seconds > kLongestSeconds || !date.Valid()) {
    engine::Log::Warning("Best times: level " + std::to_string(level) + " in " + std::to_string(seconds) + " s on " +
                         date.Text() + " cannot be a win; not kept");
    return false;
  }
  // A win always takes some time: the shortest is kept as one hundredth.
  const std::int64_t hundredths = std::max<std::int64_t>(1, std::llround(seconds * 100));
  // Whole hundredths are compared, as the file holds them: against a held 4215, a run of 42.154 s
  // also rounds to 4215 and is no new best.
  if (const auto held = Best(level); held && held->hundredths <= hundredths) return false;
  times_[level] = {hundredths, date};
  if (const engine::FileWriteResult written = engine::WriteFileAtomically(file_, BestTimesFile::Write(times_));
      !written) {
    engine::Log::Error("Best times: not saved: " + written.error);
  }
  return true;
}

}  // namespace orbwander
