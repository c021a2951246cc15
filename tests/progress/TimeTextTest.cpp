/*
 * Checks how times in hundredths are worded for the player and how seconds become hundredths.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "progress/TimeText.h"

namespace orbwander {
namespace {

TEST(TimeText, ClockReadsAsMinutesSecondsAndHundredths) {
  // Minutes are not carried into hours: 360000 hundredths are 3600 s and read 60:00.00. A negative
  // time shows as zero.
  const struct {
    std::int64_t hundredths;
    const char* shown;
  } clocks[] = {{4215, "0:42.15"}, {0, "0:00.00"},       {5, "0:00.05"},  {5999, "0:59.99"},
                {6000, "1:00.00"}, {360000, "60:00.00"}, {-20, "0:00.00"}};
  for (const auto& c : clocks) EXPECT_EQ(TimeText::Clock(c.hundredths), c.shown) << c.hundredths;

  // Seconds round to the nearest hundredth. Negative times and NaN give 0, and 1e30 is held at
  // 1000000000, so the conversion to an integer cannot overflow.
  const struct {
    double seconds;
    std::int64_t hundredths;
  } times[] = {{42.149, 4215},    {42.144, 4214},
               {9.8333333f, 983}, {0, 0},
               {-1, 0},           {std::numeric_limits<double>::quiet_NaN(), 0},
               {1e30, 1000000000}};
  for (const auto& t : times) EXPECT_EQ(TimeText::Hundredths(t.seconds), t.hundredths) << t.seconds;
}

TEST(TimeText, TheLinesSayWhatTheRunDidAgainstTheBest) {
  const BestTime best{4215, {2026, 12, 25}};
  EXPECT_EQ(TimeText::BestLine(best), "Best 0:42.15");
  EXPECT_EQ(TimeText::BestLine(std::nullopt), "Not won yet");

  // The earlier best and the new-best flag are separate inputs: equalling the best is worded as an
  // ordinary run, and with neither of them the line gives the time alone.
  const struct {
    std::int64_t run;
    std::optional<BestTime> before;
    bool newBest;
    const char* line;
  } wins[] = {
      {4500, std::nullopt, true, "New best! 0:45.00"},   {4002, best, true, "New best! 0:40.02, was 0:42.15"},
      {4500, best, false, "Time 0:45.00, best 0:42.15"}, {4215, best, false, "Time 0:42.15, best 0:42.15"},
      {4500, std::nullopt, false, "Time 0:45.00"},  // a run that is not kept (played back)
  };
  for (const auto& w : wins) EXPECT_EQ(TimeText::WonLine(w.run, w.before, w.newBest), w.line) << w.line;
}

}  // namespace
}  // namespace orbwander
