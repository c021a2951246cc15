/*
 * Turns times into the lines the screens show, with all arithmetic on whole hundredths so that the
 * text agrees with the stored best.
 */
#include "progress/TimeText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace orbwander::TimeText {

std::string Clock(std::int64_t hundredths) {
  hundredths = std::max<std::int64_t>(0, hundredths);
  char text[48];
  // 75030 hundredths give 12 minutes, 30 seconds and 30 hundredths, "12:30.30". There is no hours
  // part: an hour reads "60:00.00".
  std::snprintf(text, sizeof text, "%lld:%02lld.%02lld", static_cast<long long>(hundredths / 6000),
                static_cast<long long>(hundredths / 100 % 60), static_cast<long long>(hundredths % 100));
  return text;
}

std::int64_t Hundredths(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return 0;
  // The limit is applied before rounding, so even a huge time stays within the integer's range.
  return std::llround(std::min(seconds, BestTimes::kLongestSeconds) * 100);
}

std::string BestLine(const std::optional<BestTime>& best) {
  return best ? "Best " + Clock(best->hundredths) : "Not won yet";
}

std::string WonLine(std::int64_t run, const std::optional<BestTime>& before, bool newBest) {
  // On a first win there is no earlier best, so the second half of the line is left out.
  if (newBest) return "New best! " + Clock(run) + (before ? ", was " + Clock(before->hundredths) : "");
  return "Time " + Clock(run) + (before ? ", best " + Clock(before->hundredths) : "");
}

}  // namespace orbwander::TimeText
