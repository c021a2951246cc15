/*
 * Checks the text format that a recorded run is kept in, by writing a sample and reading it back.
 * WriteReplay() puts out a header, the frame lengths, the edits, pause states and input lines, and
 * the terrain last; ReadReplay() rebuilds the run or throws ReplayError with a reason. Sample()
 * supplies the run for all but the size test. The damage cases change the written text by search
 * and replace, so they depend on the exact words and numbers that Sample() leads to: change a
 * value there and the matching case must follow.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine_platform/TempFolder.h"
#include "replay/Replay.h"

namespace orbwander {
namespace {

// Reads a level map from the assets, since ReadReplay() also refuses terrain that is no map and a
// made-up text would not pass.
std::string LevelText() {
  return engine::test::ReadText(std::filesystem::path(ORBWANDER_ASSETS) / "levels" / "level1.xml");
}

Replay Sample() {
  Replay r;
  r.level = 3;
  r.time = 12.3456789f;
  r.width = 1280;
  r.height = 720;
  // Some of these doubles sit a single step away from a round number, as 7.0000000000000009 does
  // from 7. It takes 17 significant digits to bring every double back unchanged, so a shorter form
  // in the file would show up here.
  r.clock = {417, 6.95, 7.0000000000000009, 7.1234567890123456, 0.013333333333333334, 0.02, 1};
  r.averageDeltaTime = 1.0 / 60.0;
  r.fps = 59.999999999999993;
  r.controlType = 2;
  r.tilt = true;
  r.tutorial = false;
  r.walkThroughStep = 3;
  // Four frames make three runs of equal length: 1/30 twice, 0.1 once, then 1/30 again. Only
  // neighbours are joined, so the last frame starts a run of its own.
  r.AddFrame(1.0 / 30.0);
  r.AddFrame(1.0 / 30.0);
  r.AddFrame(0.1);
  r.AddFrame(1.0 / 30.0);
  // Frames count from 1, and no line may name a frame past the four added above.
  r.input = {"f1 key down UpArrow", "f1 axis Vertical -0", "f2 axis Mouse ScrollWheel 0.100000001",
             "f3 touch 0 began 10.5 20.25", "f4 key up UpArrow"};
  r.edits = {{2, TileKey{-4, 9}, Editor::EditAction::Raise, 0.5f},
             {3, TileKey{1, 1}, Editor::EditAction::Smooth, 2.5f}};
  // Pause states must be in rising frame order, or the reader refuses the file.
  r.pauses = {{1, false}, {2, true}, {4, false}};
  r.terrain = LevelText();
  return r;
}

TEST(ReplayFileTest, WhatIsWrittenReadsBackToTheSameRunAndTheSameBytes) {
  const Replay r = Sample();
  ASSERT_EQ(r.frames, 4);
  ASSERT_EQ(r.lengths.size(), 3u);  // runs of equal lengths share a line
  const std::string text = WriteReplay(r);
  const Replay back = ReadReplay(text);
  EXPECT_EQ(back.level, r.level);
  EXPECT_EQ(back.time, r.time);
  EXPECT_EQ(back.frames, r.frames);
  EXPECT_EQ(back.width, r.width);
  EXPECT_EQ(back.height, r.height);
  // Bit for bit: a playback restores these and must fall on the same steps.
  EXPECT_EQ(back.clock.frameCount, r.clock.frameCount);
  EXPECT_EQ(back.clock.time, r.clock.time);
  EXPECT_EQ(back.clock.unscaledTime, r.clock.unscaledTime);
  EXPECT_EQ(back.clock.realtime, r.clock.realtime);
  EXPECT_EQ(back.clock.accumulator, r.clock.accumulator);
  EXPECT_EQ(back.clock.fixedDeltaTime, r.clock.fixedDeltaTime);
  EXPECT_EQ(back.averageDeltaTime, r.averageDeltaTime);
  EXPECT_EQ(back.fps, r.fps);
  EXPECT_EQ(back.controlType, 2);
  EXPECT_TRUE(back.tilt);
  EXPECT_EQ(back.walkThroughStep, 3);
  EXPECT_DOUBLE_EQ(back.Duration(), 3.0 / 30.0 + 0.1);
  // Goes one frame past the end, where both sides must give 0.
  for (std::int64_t f = 1; f <= 5; ++f) EXPECT_EQ(back.FrameSeconds(f), r.FrameSeconds(f)) << f;
  EXPECT_EQ(back.FrameSeconds(3), 0.1);
  EXPECT_EQ(back.FrameSeconds(5), 0.0);  // past the end
  EXPECT_EQ(back.input, r.input);
  ASSERT_EQ(back.edits.size(), 2u);
  EXPECT_EQ(back.edits[0].tile, (TileKey{-4, 9}));
  EXPECT_EQ(back.edits[1].action, Editor::EditAction::Smooth);
  ASSERT_EQ(back.pauses.size(), 3u);
  EXPECT_TRUE(back.pauses[1].paused);
  EXPECT_EQ(back.pauses[2].frame, 4);
  EXPECT_EQ(back.terrain, r.terrain);
  // Writing the copy again also covers written fields that are not compared above, such as the
  // tutorial flag.
  EXPECT_EQ(WriteReplay(back), text);
}

// A run started after a long pause: the frame-time average has halved down to 0 and the rate
// is unbounded; the kept run must still read back, or the player's best run is lost.
TEST(ReplayFileTest, ARunStartedAfterALongPauseReadsBack) {
  Replay r = Sample();
  r.averageDeltaTime = 0;
  // Dividing by zero gives positive infinity for IEEE doubles, so the rate in the file must be
  // allowed to be infinite. NaN and negative infinity are still refused, as the damage cases below
  // show.
  r.fps = 1.0 / r.averageDeltaTime;
  const std::string text = WriteReplay(r);
  const Replay back = ReadReplay(text);
  EXPECT_EQ(back.averageDeltaTime, 0.0);
  EXPECT_EQ(back.fps, r.fps);
  EXPECT_EQ(WriteReplay(back), text);
}

// Each damage names what is wrong; none reads as a replay.
TEST(ReplayFileTest, ADamagedReplayIsRefusedWithTheReason) {
  const std::string good = WriteReplay(Sample());
  // Replaces the first match only. If the text is not found the test fails, so a change of format
  // cannot quietly turn a damage case into a good replay.
  const auto replaced = [&good](const std::string& from, const std::string& to) {
    std::string text = good;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  // Each row pairs a damaged text with a piece of the message it must cause. The lengths cover 2 +
  // 1 + 1 = 4 frames, so a count of 5 leaves them short and a count of 3 has them run over. Two
  // states on frame 2 already count as out of order, so their frames must strictly rise. An input
  // line placed by time, such as "2s", is refused like one past the last frame.
  const struct {
    const char* name;
    std::string text;
    const char* says;
  } cases[] = {
      {"empty", "", "not an orbwander replay"},
      {"another version", replaced("orbwander replay 1", "orbwander replay 2"), "not an orbwander replay"},
      {"cut in the header", good.substr(0, good.find("clock") + 3), "ends inside a line"},
      {"a header line missing", replaced("window 1280 720\n", ""), "expected 'window'"},
      {"cut before the terrain", good.substr(0, good.find("terrain")), "the terrain is missing"},
      {"cut in the terrain", good.substr(0, good.size() - 10), "is not the"},
      {"bytes after the terrain", good + "x", "is not the"},
      {"level out of range", replaced("level 3\n", "level 0\n"), "out of range"},
      {"window of no size", replaced("window 1280 720", "window 1280 0"), "out of range"},
      {"a frame count that is no number", replaced("frames 4\n", "frames four\n"), "is not a number"},
      {"lengths short of the frames", replaced("frames 4\n", "frames 5\n"), "cover 4 of 5 frames"},
      {"lengths past the frames", replaced("frames 4\n", "frames 3\n"), "more frame lengths than frames"},
      {"a frame length that is no number", replaced("lengths 1 0.10000000000000001", "lengths 1 nan"),
       "not a finite number"},
      {"a rate that is no number", replaced("average 0.016666666666666666 59.999999999999993", "average 0 nan"),
       "not a finite number"},
      {"a rate below nothing", replaced("average 0.016666666666666666 59.999999999999993", "average 0 -inf"),
       "not a finite number"},
      {"an unknown entry", replaced("edit 2", "tweak 2"), "unknown entry 'tweak'"},
      {"an edit past the last frame", replaced("edit 3 1 1", "edit 9 1 1"), "out of range"},
      {"an edit that is no action", replaced("smooth", "dig"), "'dig' is not raise, lower or smooth"},
      {"a state that is neither", replaced("state 2 paused", "state 2 sleeping"), "paused or running"},
      {"states out of order", replaced("state 4 running", "state 2 running"), "not in frame order"},
      {"a state past the last frame", replaced("state 4 running", "state 5 running"), "out of range"},
      {"an input line the script format refuses", replaced("key up UpArrow", "key up Uparow"), "unknown key"},
      {"an input line past the last frame", replaced("f4 key up", "f9 key up"), "outside the run's frames"},
      {"an input line with a time", replaced("f4 key up", "2s key up"), "outside the run's frames"},
      {"a terrain that is no map", replaced("<VornMap", "<WornMap"), "terrain:"},
  };
  for (const auto& c : cases) {
    try {
      ReadReplay(c.text);
      // Reached only if the damaged text was read without an exception.
      ADD_FAILURE() << c.name << ": read";
    } catch (const ReplayError& error) {
      EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << c.name << ": " << error.what();
    }
  }
}

TEST(ReplayFileTest, AReplayOverItsLimitIsRefusedUnread) {
  // One byte longer than the limit.
  const std::string huge(Replay::kMaxFileBytes + 1, 'x');
  EXPECT_THROW(ReadReplay(huge), ReplayError);
}

}  // namespace
}  // namespace orbwander
