/*
 * Runs the replay store against a real temporary folder and checks which runs it keeps, how it
 * treats files it cannot use, and what happens when it cannot write. The fixture points the data
 * folder at its own temporary directory, so the static store calls land there. Most checks build a
 * run with Won, offer it to KeepIfBest and look at what Load returns, while a LogCapture shows
 * what was reported along the way.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine_platform/TempFolder.h"
#include "replay/ReplayStore.h"

namespace orbwander {
namespace {

namespace fs = std::filesystem;
using engine::test::ReadText;
using engine::test::WriteText;

// Level time and real time are set apart: time is stored as given, while each added frame counts
// as 1/60 s, so 30 frames make half a second whatever time says. The terrain is that of level 1
// for any level number.
Replay Won(std::int32_t level, float time, int frames = 1) {
  Replay r;
  r.level = level;
  r.time = time;
  r.width = 640;
  r.height = 480;
  for (int i = 0; i < frames; ++i) r.AddFrame(1.0 / 60.0);
  r.input = {"f1 key down RightArrow"};
  r.terrain = ReadText(fs::path(ORBWANDER_ASSETS) / "levels" / "level1.xml");
  return r;
}

class ReplayStoreTest : public ::testing::Test {
 protected:
  // The override is shared by the whole process. It is set once folder_ exists and cleared before
  // folder_ is destroyed, so it does not outlive the directory it names.
  ReplayStoreTest() { engine::DataFolder::SetOverride(folder_.path()); }
  ~ReplayStoreTest() override { engine::DataFolder::SetOverride({}); }
  fs::path File(int level) const { return ReplayStore::PathFor(level); }

  engine::test::TempFolder folder_;
};

TEST_F(ReplayStoreTest, EachLevelHasItsFileInTheReplaysFolder) {
  EXPECT_EQ(File(7), folder_.path() / "replays" / "level-7.replay");
  EXPECT_FALSE(ReplayStore::Has(7));
  engine::LogCapture log;
  EXPECT_FALSE(ReplayStore::Load(7));  // none yet: nothing to report
  EXPECT_EQ(log.text(), "");
  EXPECT_TRUE(ReplayStore::KeepIfBest(Won(7, 20)));
  EXPECT_TRUE(ReplayStore::Has(7));
  const std::optional<Replay> kept = ReplayStore::Load(7);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->time, 20.0f);
  EXPECT_EQ(kept->width, 640);
}

// Only a shorter winning time replaces the kept run; on the same level time (a clock held by
// the walk-through stands at 0), the run that took less real time.
TEST_F(ReplayStoreTest, OnlyAFasterWinReplacesTheKeptRun) {
  // The order matters, since each run is judged against the one kept so far. 12.5 with 30 frames
  // beats 20 with 8, because level time comes first; 20 with 9 again is refused, because an equal
  // run does not replace.
  const struct {
    float time;
    int frames;
    bool replaces;
  } runs[] = {{20, 9, true},     {25, 1, false},    {20, 9, false}, {20, 10, false}, {20, 8, true},
              {12.5f, 30, true}, {12.6f, 1, false}, {0, 50, true},  {0, 60, false},  {0, 40, true}};
  for (const auto& run : runs) {
    EXPECT_EQ(ReplayStore::KeepIfBest(Won(1, run.time, run.frames)), run.replaces) << run.time << " " << run.frames;
  }
  EXPECT_EQ(ReplayStore::Load(1)->time, 0.0f);
  EXPECT_EQ(ReplayStore::Load(1)->frames, 40);
  EXPECT_FALSE(ReplayStore::Has(2));  // other levels untouched
}

TEST_F(ReplayStoreTest, AnUnusableFileIsKeptAsideNumberedAndTheNextWinIsKept) {
  // make puts something unusable at the level's path, and says is a piece of the reason expected
  // in the log.
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* says;
  } cases[] = {
      {"garbage", [](const fs::path& p) { WriteText(p, "not a replay\n"); }, "not an orbwander replay"},
      {"cut short", [](const fs::path& p) { WriteText(p, WriteReplay(Won(1, 9)).substr(0, 200)); }, "replay line"},
      {"another level's run", [](const fs::path& p) { WriteText(p, WriteReplay(Won(2, 9))); }, "a run of level 2"},
      {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "is a pipe, not a file"},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "is a folder, not a file"},
      {"too large", [](const fs::path& p) { WriteText(p, std::string(Replay::kMaxFileBytes + 1, '#')); },
       "is larger than"},
  };
  // The cases write straight to the path without going through the store, so its parent folder has
  // to exist first.
  fs::create_directories(File(1).parent_path());
  int aside = 0;
  for (const auto& c : cases) {
    // An ASSERT inside the lambda only leaves the lambda; this wrapper makes its failure stop the
    // test.
    ASSERT_NO_FATAL_FAILURE(c.make(File(1)));
    engine::LogCapture log;
    EXPECT_FALSE(ReplayStore::Load(1)) << c.name;
    ++aside;
    // The cases share one folder, so the names count up: the first ends in .corrupt, the second in
    // .corrupt-2, the sixth in .corrupt-6.
    const std::string copy = File(1).string() + ".corrupt" + (aside > 1 ? "-" + std::to_string(aside) : "");
    EXPECT_TRUE(log.Contains(c.says)) << c.name << ": " << log.text();
    EXPECT_TRUE(log.Contains("kept as " + copy)) << c.name << ": " << log.text();
    EXPECT_TRUE(fs::exists(fs::symlink_status(copy))) << c.name;
    EXPECT_FALSE(fs::exists(fs::symlink_status(File(1)))) << c.name;
  }
  // The game goes on: the next win is kept whatever the broken one said.
  EXPECT_TRUE(ReplayStore::KeepIfBest(Won(1, 30)));
  EXPECT_EQ(ReplayStore::Load(1)->time, 30.0f);
}

TEST_F(ReplayStoreTest, AWinThatCannotBeWrittenIsLoggedAndNothingIsLost) {
  // The folder's place is taken by a file: nothing can be written, the old file stays.
  WriteText(folder_.path() / "replays", "in the way");
  engine::LogCapture log;
  EXPECT_FALSE(ReplayStore::KeepIfBest(Won(1, 10)));
  EXPECT_TRUE(log.Contains("replay")) << log.text();
  EXPECT_EQ(ReadText(folder_.path() / "replays"), "in the way");
}

}  // namespace
}  // namespace orbwander
