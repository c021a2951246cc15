/*
 * Checks how a list of frame times becomes a median and a tenth-percentile frame rate. The first
 * kSkippedFrames frames do not count, so each report has to be fed past them before its numbers
 * mean anything.
 */
#include <gtest/gtest.h>

#include "engine/time/FrameRateReport.h"

using engine::FrameRateReport;

namespace {

// Fills a report past its skipped start (slow loading frames) with the given frame times.
FrameRateReport Report(int fast, double fastSeconds, int slow, double slowSeconds) {
  FrameRateReport report;
  // Were these 0.5 fps frames counted, they would pull the tenth percentile far below the expected
  // values.
  for (std::size_t i = 0; i < FrameRateReport::kSkippedFrames; ++i) report.Add(2.0);
  for (int i = 0; i < fast; ++i) report.Add(fastSeconds);
  for (int i = 0; i < slow; ++i) report.Add(slowSeconds);
  return report;
}

TEST(FrameRateReport, TellsTheMedianAndTheRateNineFramesInTenReach) {
  struct Case {
    const char* what;
    int fast, slow;
    double median, tenth;
  };
  // The tenth percentile turns between 10 and 11 slow frames in 100: with 10, 90 frames still
  // reach 60 fps; with 11, only 89 do and it drops to 20. The median follows only when slow frames
  // are the majority.
  const Case cases[] = {
      {"all alike", 100, 0, 60, 60},
      {"one slow frame in ten", 90, 10, 60, 60},
      {"a few more slow ones", 89, 11, 60, 20},
      {"mostly slow", 30, 70, 20, 20},
  };
  for (const Case& c : cases) {
    const auto rates = Report(c.fast, 1.0 / 60, c.slow, 1.0 / 20).Summary();
    ASSERT_TRUE(rates) << c.what;
    EXPECT_EQ(rates->frames, static_cast<std::size_t>(c.fast + c.slow))
        << c.what << ": the loading frames are left out";
    EXPECT_NEAR(rates->median, c.median, 1e-6) << c.what;
    EXPECT_NEAR(rates->tenthPercentile, c.tenth, 1e-6) << c.what;
  }
}

TEST(FrameRateReport, SaysNothingWithoutEnoughFrames) {
  FrameRateReport report;
  for (int i = 0; i < 80; ++i) report.Add(1.0 / 60);  // 20 counted after the skipped 60
  EXPECT_FALSE(report.Summary());
  EXPECT_EQ(report.Line(), "");
  for (int i = 0; i < 10; ++i) report.Add(0);  // no time passed: not a frame rate
  EXPECT_FALSE(report.Summary());
  // 20 counted frames plus these 10 make the 30 in the line, so the zero-length ones were not
  // added.
  for (int i = 0; i < 10; ++i) report.Add(1.0 / 60);
  EXPECT_EQ(report.Line(), "frame rate over 30 frames: median 60.0 fps, 10th percentile 60.0 fps");
}

}  // namespace
