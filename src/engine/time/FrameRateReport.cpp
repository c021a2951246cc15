/*
 * Collects frame times and turns them into rates by sorting a copy.
 */
#include "engine/time/FrameRateReport.h"

#include <algorithm>
#include <cstdio>

namespace engine {

void FrameRateReport::Add(double seconds) {
  // Every call counts towards the skipped frames, even one with an unusable time; the negated test
  // also rejects NaN.
  if (++seen_ <= kSkippedFrames || !(seconds > 0)) return;
  seconds_.push_back(seconds);
}

std::optional<FrameRateReport::Rates> FrameRateReport::Summary() const {
  if (seconds_.size() < kFewestFrames) return std::nullopt;
  std::vector<double> sorted = seconds_;
  std::sort(sorted.begin(), sorted.end());
  // The slow end of the frame times is the low end of the rates.
  const double median = sorted[sorted.size() / 2];
  // With 30 times the index is 30 - 1 - 3 = 26, which leaves three slower frames behind it.
  const double slowTenth = sorted[sorted.size() - 1 - sorted.size() / 10];
  return Rates{sorted.size(), 1.0 / median, 1.0 / slowTenth};
}

std::string FrameRateReport::Line() const {
  const auto rates = Summary();
  if (!rates) return {};
  char line[120];
  std::snprintf(line, sizeof line, "frame rate over %zu frames: median %.1f fps, 10th percentile %.1f fps",
                rates->frames, rates->median, rates->tenthPercentile);
  return line;
}

}  // namespace engine
