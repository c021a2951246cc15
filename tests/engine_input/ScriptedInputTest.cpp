/*
 * Plays small input scripts through ScriptedInput and checks what the game would read from
 * InputState after each frame. Most tests build a ScriptRunner from script text and call Step once
 * per expected row, so the position of a row in a table is its frame number. The backend fills
 * RawInput first and BeginFrame then derives presses, releases, deltas and axes from it, so the
 * tests cover both stages together. Refused commands are checked through LogCapture, by the script
 * line they name. The last two tests load scripts from disk with FromFile, where problems surface
 * as ScriptError before any frame is polled.
 */
#include "ScriptRunner.h"

#include "engine/core/Log.h"
#include "engine/input/ScriptError.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace engine {
namespace {

using test::ScriptRunner;

// Keys, buttons and overrides, frame by frame: what the game sees in each frame.
TEST(ScriptedInput, KeysButtonsAndAxesFrameByFrame) {
  // A tap or click lasts one frame: U goes down in f4 and comes up in f5, and button 1 does the
  // same in f10 and f11. An axis override stays until `off`, so Mouse Y still reads -2 in f11,
  // long after its command in f8.
  ScriptRunner run(R"(
    f2 key down Escape
    f3 key up Escape
    f4 key tap U
    f5 mouse down 0
    f6 mouse move 100 50
    f7 mouse up 0
    f8 axis Horizontal 0.5
    f8 axis Mouse Y -2
    f9 axis Horizontal off
    f10 mouse click 1
  )");
  // One row per Step, starting at frame 1; inserting or dropping a row shifts the frame of the
  // rows after it. Mouse axes are a tenth of the movement: going from (0, 0) to (100, 50) in f6
  // reads as 10 and 5, and falls back to 0 in f7 because the mouse rests.
  const struct {
    bool esc, escDown, escUp, uDown, uUp, left, leftDown, leftUp, rightDown, rightUp;
    float mouseX, horizontal, mouseY;
  } expected[] = {
      /* f1 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f},
      /* f2 */ {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f},
      /* f3 */ {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f},
      /* f4 */ {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f},
      /* f5 */ {0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0.0f, 0.0f, 0.0f},
      /* f6 */ {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 10.0f, 0.0f, 5.0f},
      /* f7 */ {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0.0f, 0.0f, 0.0f},
      /* f8 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0f, 0.5f, -2.0f},
      /* f9 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0f, 0.0f, -2.0f},
      /* f10 */ {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0.0f, 0.0f, -2.0f},
      /* f11 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0.0f, 0.0f, -2.0f},
  };
  for (const auto& e : expected) {
    const InputState& s = run.Step();
    SCOPED_TRACE("frame " + std::to_string(run.frame));
    EXPECT_EQ(s.GetKey(KeyCode::Escape), e.esc);
    EXPECT_EQ(s.GetKeyDown(KeyCode::Escape), e.escDown);
    EXPECT_EQ(s.GetKeyUp(KeyCode::Escape), e.escUp);
    EXPECT_EQ(s.GetKeyDown(KeyCode::U), e.uDown);
    EXPECT_EQ(s.GetKeyUp(KeyCode::U), e.uUp);
    EXPECT_EQ(s.GetMouseButton(0), e.left);
    EXPECT_EQ(s.GetMouseButtonDown(0), e.leftDown);
    EXPECT_EQ(s.GetMouseButtonUp(0), e.leftUp);
    EXPECT_EQ(s.GetMouseButtonDown(1), e.rightDown);
    EXPECT_EQ(s.GetMouseButtonUp(1), e.rightUp);
    EXPECT_FLOAT_EQ(s.GetAxis("Mouse X"), e.mouseX);
    EXPECT_FLOAT_EQ(s.GetAxis("Horizontal"), e.horizontal);
    EXPECT_FLOAT_EQ(s.GetAxis("Mouse Y"), e.mouseY);
  }
  // The position outlives the movement: it still holds the f6 target here, five frames later. The
  // backend counts as finished only now that the click of f10 has had its release in f11.
  EXPECT_EQ(run.state.mousePosition(), glm::vec3(100, 50, 0));
  EXPECT_TRUE(run.backend.finished());
}

// A finger's life: began, moved, stationary, a second finger, the first ends (listed once, with
// its last movement), and the second moves up to index 0.
TEST(ScriptedInput, TouchPhasesDeltasAndIndicesFrameByFrame) {
  // f3, f6, f8 and f10 have no commands on purpose: they show that a resting finger turns
  // Stationary with a zero delta, and that an ended or canceled one is gone in the next frame.
  // `canceled` gives no coordinates, so finger 7 keeps its last position.
  ScriptRunner run(R"(
    f1 touch 3 began 10 10
    f2 touch 3 moved 15 12
    f4 touch 7 began 100 100
    f5 touch 3 ended 20 12
    f5 touch 7 moved 90 100
    f7 touch 7 canceled
    f9 touch 3 began 1 2
    f9 touch 3 moved 4 6
    f9 touch 3 ended 4 6
  )");
  struct Seen {
    int id;
    TouchPhase phase;
    glm::vec2 position;
    glm::vec2 delta;
  };
  using P = TouchPhase;
  // The delta is measured against the previous frame: finger 3 ends at (20, 12) after (15, 12),
  // which gives (5, 0). In f9 it begins, moves and ends in one frame, so there is no earlier
  // position to compare with and the delta is 0 despite the move.
  const std::vector<std::vector<Seen>> expected = {
      /* f1 */ {{3, P::Began, {10, 10}, {0, 0}}},
      /* f2 */ {{3, P::Moved, {15, 12}, {5, 2}}},
      /* f3 */ {{3, P::Stationary, {15, 12}, {0, 0}}},
      /* f4 */ {{3, P::Stationary, {15, 12}, {0, 0}}, {7, P::Began, {100, 100}, {0, 0}}},
      /* f5 */ {{3, P::Ended, {20, 12}, {5, 0}}, {7, P::Moved, {90, 100}, {-10, 0}}},
      /* f6 */ {{7, P::Stationary, {90, 100}, {0, 0}}},
      /* f7 */ {{7, P::Canceled, {90, 100}, {0, 0}}},
      /* f8 */ {},
      /* f9 */ {{3, P::Ended, {4, 6}, {0, 0}}},  // a tap within one frame is seen as it ends
      /* f10 */ {},
  };
  for (const auto& frame : expected) {
    const InputState& s = run.Step();
    SCOPED_TRACE("frame " + std::to_string(run.frame));
    // A wrong count has to stop the test, since the loop below would otherwise ask for touch
    // indices that do not exist.
    ASSERT_EQ(s.touchCount(), static_cast<int>(frame.size()));
    for (size_t i = 0; i < frame.size(); ++i) {
      const Touch t = s.GetTouch(static_cast<int>(i));
      EXPECT_EQ(t.fingerId, frame[i].id) << "index " << i;
      EXPECT_EQ(t.phase, frame[i].phase) << "index " << i;
      EXPECT_EQ(t.position, frame[i].position) << "index " << i;
      EXPECT_EQ(t.deltaPosition, frame[i].delta) << "index " << i;
    }
  }
}

// Hundreds of fingers at once: each keeps its place and its own movement, ended ones leave, and
// an id that is freed and begins again goes last.
TEST(ScriptedInput, ManyFingersKeepTheirOrderAndTheirOwnMoves) {
  // Fingers begin in falling id order so that begin order and id order differ: index i must hold
  // id 299 - i. A list sorted by id would fail in the first frame.
  constexpr int kFingers = 300;
  std::string script;
  for (int id = kFingers - 1; id >= 0; --id)
    script += "f1 touch " + std::to_string(id) + " began " + std::to_string(id) + " 0\n";
  // Odd ids move from (id, 0) to (id, 5), a delta of (0, 5). Even ids end without coordinates, so
  // they stay where they were and their delta is 0.
  for (int id = 0; id < kFingers; ++id) {
    script += "f2 touch " + std::to_string(id) + (id % 2 ? " moved " + std::to_string(id) + " 5\n" : " ended\n");
  }
  script += "f3 touch 10 began 7 7\nf3 touch 11 began 8 8\n";  // 10 is free again, 11 is still down
  LogCapture log;
  ScriptRunner run(script);

  const InputState& f1 = run.Step();
  ASSERT_EQ(f1.touchCount(), kFingers);
  for (int i = 0; i < kFingers; ++i) EXPECT_EQ(f1.GetTouch(i).fingerId, kFingers - 1 - i);

  // Ended fingers are still listed in the frame they end, so the count stays at 300 and no index
  // shifts yet.
  const InputState& f2 = run.Step();
  ASSERT_EQ(f2.touchCount(), kFingers);
  for (int i = 0; i < kFingers; ++i) {
    const Touch t = f2.GetTouch(i);
    const int id = kFingers - 1 - i;
    ASSERT_EQ(t.fingerId, id);
    EXPECT_EQ(t.phase, id % 2 ? TouchPhase::Moved : TouchPhase::Ended) << id;
    EXPECT_EQ(t.deltaPosition, glm::vec2(0, id % 2 ? 5 : 0)) << id;
  }

  // The 150 odd fingers close the gaps without changing order: index 0 holds 299, index 1 holds
  // 297 and index 149 holds 1. Finger 10 began anew and follows them at index 150, which makes 151
  // touches.
  const InputState& f3 = run.Step();
  ASSERT_EQ(f3.touchCount(), kFingers / 2 + 1);
  for (int i = 0; i < kFingers / 2; ++i) {
    EXPECT_EQ(f3.GetTouch(i).fingerId, kFingers - 1 - 2 * i);
    // This covers finger 11 too, at index 144: its second `began` at (8, 8) was refused, so it
    // counts as a finger that did not move.
    EXPECT_EQ(f3.GetTouch(i).phase, TouchPhase::Stationary);
  }
  const Touch again = f3.GetTouch(kFingers / 2);
  EXPECT_EQ(again.fingerId, 10);
  EXPECT_EQ(again.phase, TouchPhase::Began);
  EXPECT_EQ(again.position, glm::vec2(7, 7));
  EXPECT_TRUE(log.Contains("touch 11 began while already down"));
}

TEST(ScriptedInput, TouchCommandsForAFingerThatIsNotDownAreLoggedAndIgnored) {
  LogCapture log;
  ScriptRunner run(R"(
    f1 touch 2 moved 5 5
    f2 touch 2 began 1 1
    f2 touch 2 began 9 9
  )");
  EXPECT_EQ(run.Step().touchCount(), 0);
  EXPECT_TRUE(log.Contains("script line 2: touch 2 is not down"));
  const InputState& s = run.Step();
  ASSERT_EQ(s.touchCount(), 1);
  EXPECT_EQ(s.GetTouch(0).position, glm::vec2(1, 1));
  EXPECT_TRUE(log.Contains("script line 4: touch 2 began while already down"));
}

// A pad's life in a script: connected, a tap held one frame, a stick through the dead zone, a
// button held while the pad is pulled out (let go with it); commands for a pad that is not
// connected are logged with their line and change nothing.
TEST(ScriptedInput, PadsFrameByFrame) {
  LogCapture log;
  ScriptRunner run(R"(
    f1 pad 2 button a down
    f2 pad 2 connect
    f3 pad 2 button a tap
    f3 pad 2 axis leftx -1
    f4 pad 2 axis leftx 0.1
    f5 pad 2 button start down
    f5 pad 2 connect
    f6 pad 2 disconnect
    f7 pad 2 axis lefttrigger 1
    f7 pad 2 disconnect
  )");
  // `logged` is a message that must have appeared by that frame; nullptr checks nothing. The stick
  // also feeds Horizontal: -1 passes through whole, while 0.1 falls in the dead zone and reads 0
  // on both. In f5 the repeated connect must not reset the pad, so Start stays held until the
  // disconnect in f6 releases it.
  const struct {
    int count;
    bool a, aDown, aUp, start, startUp;
    float leftX, horizontal;
    const char* logged;
  } expected[] = {
      /* f1 */ {0, 0, 0, 0, 0, 0, 0.0f, 0.0f, "script line 2: pad 2 is not connected; ignored"},
      /* f2 */ {1, 0, 0, 0, 0, 0, 0.0f, 0.0f, nullptr},
      /* f3 */ {1, 1, 1, 0, 0, 0, -1.0f, -1.0f, nullptr},
      /* f4 */ {1, 0, 0, 1, 0, 0, 0.0f, 0.0f, nullptr},
      /* f5 */ {1, 0, 0, 0, 1, 0, 0.0f, 0.0f, "script line 8: pad 2 is connected already; ignored"},
      /* f6 */ {0, 0, 0, 0, 0, 1, 0.0f, 0.0f, nullptr},
      /* f7 */ {0, 0, 0, 0, 0, 0, 0.0f, 0.0f, "script line 11: pad 2 is not connected; ignored"},
  };
  for (const auto& e : expected) {
    const InputState& s = run.Step();
    SCOPED_TRACE("frame " + std::to_string(run.frame));
    EXPECT_EQ(s.padCount(), e.count);
    EXPECT_EQ(s.GetPadButton(PadButton::A), e.a);
    EXPECT_EQ(s.GetPadButtonDown(PadButton::A), e.aDown);
    EXPECT_EQ(s.GetPadButtonUp(PadButton::A), e.aUp);
    EXPECT_EQ(s.GetPadButton(PadButton::Start), e.start);
    EXPECT_EQ(s.GetPadButtonUp(PadButton::Start), e.startUp);
    EXPECT_FLOAT_EQ(s.GetPadAxis(PadAxis::LeftX), e.leftX);
    EXPECT_FLOAT_EQ(s.GetAxis("Horizontal"), e.horizontal);
    EXPECT_FLOAT_EQ(s.GetPadAxis(PadAxis::LeftTrigger), 0.0f);
    if (e.logged) {
      EXPECT_TRUE(log.Contains(e.logged)) << log.text();
    }
  }
  // Frame 7 logs two refusals but its row has room for one, so the other, for the trigger, is
  // checked here.
  EXPECT_TRUE(log.Contains("script line 10: pad 2 is not connected; ignored"));
  EXPECT_TRUE(run.backend.finished());
}

// Time events fire in the first frame that reaches their time; events due in the same frame
// keep file order, whatever their kind of time.
TEST(ScriptedInput, TimedEventsFireAtTheFirstFrameReachingThemInFileOrder) {
  // Frame 4 starts at 3/60 = 0.05 s, so `0.05s` and `f4` fall due together and the later line in
  // the file wins: 0.25 in the first case, 1 in the second. 0.051 s is just past the start of
  // frame 4 and waits for frame 5, at about 0.067 s.
  const struct {
    const char* script;
    int frameOfChange;
    float vertical;
  } cases[] = {
      {"0.05s axis Vertical 1\nf4 axis Vertical 0.25\n", 4, 0.25f},
      {"f4 axis Vertical 0.25\n0.05s axis Vertical 1\n", 4, 1.0f},
      {"0s axis Vertical -1\n", 1, -1.0f},
      {"0.051s axis Vertical 0.5\n", 5, 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    ScriptRunner run(c.script);  // frame n at (n - 1)/60 s
    // Running to frame 6 checks both sides of the change: 0 in the frames before it, and the
    // override still in force after it.
    for (int f = 1; f <= 6; ++f) {
      const float expected = f >= c.frameOfChange ? c.vertical : 0.0f;
      EXPECT_FLOAT_EQ(run.Step().GetAxis("Vertical"), expected) << "frame " << f;
    }
  }
}

// The drag jumps to its start in f2, then takes 3 equal steps of (10, -10), reaching (40, -20) in
// f5. That is four frames of movement for a count of 3. The jump counts as movement as well, hence
// the 1 and 1 in f2.
TEST(ScriptedInput, DragMovesTheMouseEvenlyOverItsFrames) {
  ScriptRunner run("f2 mouse drag 10 10 40 -20 3\n");
  const struct {
    glm::vec3 position;
    float mouseX, mouseY;
  } expected[] = {
      {{0, 0, 0}, 0, 0},     {{10, 10, 0}, 1, 1},   {{20, 0, 0}, 1, -1},
      {{30, -10, 0}, 1, -1}, {{40, -20, 0}, 1, -1}, {{40, -20, 0}, 0, 0},
  };
  for (const auto& e : expected) {
    const InputState& s = run.Step();
    SCOPED_TRACE("frame " + std::to_string(run.frame));
    EXPECT_EQ(s.mousePosition(), e.position);
    EXPECT_FLOAT_EQ(s.GetAxis("Mouse X"), e.mouseX);
    EXPECT_FLOAT_EQ(s.GetAxis("Mouse Y"), e.mouseY);
  }
  EXPECT_TRUE(run.backend.finished());
}

TEST(ScriptedInput, WheelAccelerationAndQuit) {
  // Wheel commands of one frame add up: 1 + 2 = 3 notches, which the axis reports as 0.3. In the
  // next frame it is back to 0, whereas a quit request stays set in the frame after it was made.
  ScriptRunner run("f2 wheel 1\nf2 wheel 2\nf3 accel 0.2 -0.1 -0.9\nf4 quit\n");
  const InputState& s1 = run.Step();
  EXPECT_EQ(s1.acceleration(), RawInput::kRestingAcceleration);
  EXPECT_FLOAT_EQ(run.Step().GetAxis("Mouse ScrollWheel"), 0.3f);
  const InputState& s3 = run.Step();
  EXPECT_EQ(s3.GetAxis("Mouse ScrollWheel"), 0.0f);
  EXPECT_EQ(s3.acceleration(), glm::vec3(0.2f, -0.1f, -0.9f));
  EXPECT_FALSE(s3.quitRequested());
  EXPECT_TRUE(run.Step().quitRequested());
  EXPECT_TRUE(run.Step().quitRequested());
}

// 100,000 touch lines in one frame: the fingers beyond what any screen reports are refused, and
// the lines that then go wrong are counted, not logged one by one.
TEST(ScriptedInput, AFrameWithThousandsOfTouchesStaysBounded) {
  constexpr int kLines = 100'000;
  std::string script;
  for (int id = 0; id < kLines; ++id) script += "f1 touch " + std::to_string(id) + " began 1 1\n";
  for (int id = 0; id < kLines; ++id) script += "f2 touch " + std::to_string(id) + " moved 2 2\n";
  LogCapture log;
  ScriptRunner run(script);
  EXPECT_EQ(run.Step().touchCount(), static_cast<int>(ScriptedInput::kMaxFingers));
  EXPECT_TRUE(log.Contains("script line 1001: touch 1000 began with 1000 fingers down already; ignored"))
      << log.text().substr(0, 2000);
  EXPECT_TRUE(log.Contains("script: 98990 more touch commands ignored in frame 1")) << log.text().substr(0, 2000);
  // Emptied so that the checks below see frame 2 alone. Its first bad line is 100,000 + 1,001 =
  // 101,001, and the expected 10 messages and one summary stay well below the limit of 20 lines.
  log.Clear();
  const InputState& f2 = run.Step();
  ASSERT_EQ(f2.touchCount(), static_cast<int>(ScriptedInput::kMaxFingers));
  EXPECT_EQ(f2.GetTouch(999).position, glm::vec2(2, 2));
  EXPECT_TRUE(log.Contains("script line 101001: touch 1000 is not down; ignored")) << log.text().substr(0, 2000);
  EXPECT_TRUE(log.Contains("script: 98990 more touch commands ignored in frame 2"));
  EXPECT_LT(std::count(log.text().begin(), log.text().end(), '\n'), 20);
}

// Events of a long script each fire once, in their frame, in file order across both kinds of time.
TEST(ScriptedInput, ALongScriptFiresEachEventOnceInItsFrame) {
  // The frames are written backwards, from 300 to 1, so events have to be matched by their time
  // and not by their place in the file.
  std::string script;
  for (int frame = 300; frame >= 1; --frame) script += "f" + std::to_string(frame) + " wheel 1\n";
  script += "0.5s wheel 100\nf31 wheel 1000\n";  // frame 31 starts at 0.5 s
  ScriptRunner run(script);
  // Frame 31 collects its own 1, the 100 due at 0.5 s and the 1000 of the last line, 1101 in all.
  // Reading 1 again in frame 32 shows that the wheel starts from zero each frame. The test reads
  // `raw.wheel` because the axis would be scaled.
  for (int frame = 1; frame <= 300; ++frame) {
    run.Step();
    const float expected = frame == 31 ? 1101.0f : 1.0f;
    ASSERT_FLOAT_EQ(run.raw.wheel, expected) << "frame " << frame;
  }
  EXPECT_TRUE(run.backend.finished());
}

// The process id in the folder name keeps test processes running at the same time apart.
TEST(ScriptedInput, FromFileRefusesWhatIsNoPlainFileOrTooLarge) {
  const auto folder = std::filesystem::temp_directory_path() / ("orbwander-input-files-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  // Nobody writes to this pipe, so an ordinary open for reading would block, and /dev/zero never
  // reaches an end. The refusal has to come from the kind of file, before its content is read.
  ASSERT_EQ(::mkfifo((folder / "pipe.txt").c_str(), 0600), 0);
  // One byte over the limit. The temporary stream is closed at the end of the statement, so the
  // whole file is on disk before FromFile looks at it.
  std::ofstream(folder / "huge.txt") << std::string(ScriptedInput::kMaxFileBytes + 1, '#');
  const std::pair<std::filesystem::path, std::string> cases[] = {
      {folder / "pipe.txt", "is a pipe, not a file"},
      {"/dev/zero", "is a device, not a file"},
      {folder, "is a folder, not a file"},
      {folder / "huge.txt", "is larger than 8388608 bytes"},
  };
  for (const auto& [path, says] : cases) {
    try {
      ScriptedInput::FromFile(path);
      ADD_FAILURE() << "read " << path;
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.line(), 0);
      EXPECT_NE(std::string(e.what()).find(path.string() + " " + says), std::string::npos) << e.what();
    }
  }
  std::filesystem::remove_all(folder);
}

TEST(ScriptedInput, FromFileNamesTheFileInErrors) {
  const auto folder = std::filesystem::temp_directory_path() / ("orbwander-input-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto bad = folder / "bad.txt";
  std::ofstream(bad) << "# demo\nf1 key down Escape\nf2 key down Escpe\n";

  try {
    ScriptedInput::FromFile(bad);
    ADD_FAILURE() << "no error for a bad line";
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.line(), 3);
    EXPECT_NE(std::string(e.what()).find("bad.txt: script line 3: unknown key 'Escpe'"), std::string::npos) << e.what();
  }
  try {
    ScriptedInput::FromFile(folder / "missing.txt");
    ADD_FAILURE() << "no error for a missing file";
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.line(), 0);
    EXPECT_NE(std::string(e.what()).find("missing.txt"), std::string::npos) << e.what();
  }

  const auto good = folder / "good.txt";
  std::ofstream(good) << "f1 key down Space\n";
  // Polled without a ScriptRunner, as frame 1 at time 0, to show that a script loaded from a file
  // feeds RawInput just as parsed text does.
  ScriptedInput input = ScriptedInput::FromFile(good);
  RawInput raw;
  input.Poll(raw, 1, 0.0);
  EXPECT_TRUE(raw.keys.contains(KeyCode::Space));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace engine
