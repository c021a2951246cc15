/*
 * Exercises the best time per level, kept in a TOML file in the data folder. Load() reads the file
 * into a store; Record() rounds a win to hundredths, keeps it only if it beats the time held, and
 * writes the file at once, so another Load() stands for the next run of the game. A file that
 * cannot be used is moved aside under a .corrupt name and the store starts empty. Cases that share
 * a folder within one test therefore clean up after themselves. The last test covers which dates
 * count as valid.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include "core/CoreTestEnv.h"
#include "engine/core/Log.h"
#include "progress/BestTimes.h"

namespace orbwander::test {
namespace {

namespace fs = std::filesystem;

constexpr CalendarDate kChristmas{2026, 12, 25};
constexpr CalendarDate kNewYear{2027, 1, 1};

class BestTimesTest : public CoreTest {
 protected:
  fs::path File() const { return DataFile(BestTimes::kFileName); }
};

TEST_F(BestTimesTest, WhatIsRecordedReadsBackInTheNextRun) {
  EXPECT_FALSE(BestTimes::Load().Best(1)) << "nothing is won in a fresh data folder";
  EXPECT_FALSE(fs::exists(File())) << "nothing written before a win";
  {
    // This store lives only inside the block, so the values checked after it can come only from
    // the file.
    BestTimes store = BestTimes::Load();
    // Times round to the nearest hundredth: 42.149 s is 4214.9 hundredths and becomes 4215. A win
    // of 0.004 s would round to 0 and is raised to 1.
    EXPECT_TRUE(store.Record(1, 42.149, kChristmas));
    EXPECT_TRUE(store.Record(12, 125.5, kNewYear));
    EXPECT_TRUE(store.Record(10000, 0.004, kNewYear));  // the shortest win still took a hundredth
  }
  const BestTimes again = BestTimes::Load();
  EXPECT_EQ(again.Best(1), (BestTime{4215, kChristmas}));
  EXPECT_EQ(again.Best(12), (BestTime{12550, kNewYear}));
  EXPECT_EQ(again.Best(10000), (BestTime{1, kNewYear}));
  EXPECT_FALSE(again.Best(2));
  EXPECT_EQ(again.all().size(), 3u);
  // The file says what the game showed, to the hundredth.
  const std::string text = ReadText(File());
  EXPECT_NE(text.find("[levels.1]\nseconds = 42.15\ndate = 2026-12-25\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[levels.10000]\nseconds = 0.01\n"), std::string::npos) << text;
}

// Each case plays one more win on the level after the ones before.
TEST_F(BestTimesTest, OnlyAFasterTimeIsANewBest) {
  const struct {
    double seconds;
    bool newBest;
    std::int64_t kept;
  } wins[] = {
      {30.0, true, 3000},     // the first win
      {31.2, false, 3000},    // slower
      {30.0, false, 3000},    // a tie
      {30.004, false, 3000},  // a tie to the hundredth the game shows
      {29.996, false, 3000},  // rounds to the same hundredth
      {29.99, true, 2999},    // one hundredth faster
      {12.5, true, 1250},
  };
  BestTimes store = BestTimes::Load();
  for (const auto& w : wins) {
    // The day follows from the kept time, so it changes with each new best: 3000 % 28 is 4 and
    // gives 5 March, 2999 gives 4 March, 1250 gives 19 March. The remainder plus one stays within
    // 1 to 28, which is valid in March. A win that is not a new best gets the same day as the kept
    // one, so comparing dates would prove nothing there.
    const CalendarDate day{2027, 3, static_cast<int>(w.kept % 28) + 1};
    EXPECT_EQ(store.Record(3, w.seconds, day), w.newBest) << w.seconds;
    ASSERT_TRUE(store.Best(3));
    EXPECT_EQ(store.Best(3)->hundredths, w.kept) << w.seconds;
    // Loading again after each win shows that Record() has already written the file, with no
    // separate save step.
    EXPECT_EQ(BestTimes::Load().Best(3)->hundredths, w.kept) << w.seconds << ": the file is behind";
    if (w.newBest) {
      EXPECT_EQ(BestTimes::Load().Best(3)->date, day) << "a new best keeps its own day";
    }
  }
}

TEST_F(BestTimesTest, WhatCannotBeAWinIsNotKept) {
  // Each row breaks one condition. Levels run from 1 to 10000; the time must be finite and above
  // zero, and 2e7 seconds shows that it has an upper bound as well; the date must exist, and 2027
  // is not a leap year.
  const struct {
    std::int32_t level;
    double seconds;
    CalendarDate date;
  } refused[] = {
      {0, 20, kChristmas},
      {10001, 20, kChristmas},
      {1, 0, kChristmas},
      {1, -3, kChristmas},
      {1, std::numeric_limits<double>::quiet_NaN(), kChristmas},
      {1, std::numeric_limits<double>::infinity(), kChristmas},
      {1, 2e7, kChristmas},
      {1, 20, {2027, 2, 29}},
      {1, 20, {2026, 13, 1}},
  };
  BestTimes store = BestTimes::Load();
  for (const auto& r : refused) {
    // A fresh capture for each row, so that the message from one refusal cannot pass for the next.
    engine::LogCapture log;
    EXPECT_FALSE(store.Record(r.level, r.seconds, r.date)) << r.level << " " << r.seconds;
    EXPECT_TRUE(log.Contains("cannot be a win")) << log.text();
  }
  EXPECT_TRUE(store.all().empty());
  EXPECT_FALSE(fs::exists(File()));
}

TEST_F(BestTimesTest, AHandWrittenFileReads) {
  // Both TOML spellings of a level are accepted, the inline table and the table with its own
  // header, with the keys in either order and the seconds whole or decimal. An unrelated table
  // does not make the file damaged.
  WriteText(
      File(),
      "# mine\n[levels]\n3 = { seconds = 61, date = 2024-02-29 }\n\n[levels.7]\ndate = 2026-01-02\nseconds = 9.5\n"
      "\n[other]\nnote = \"kept for later versions\"\n");
  const BestTimes store = BestTimes::Load();
  EXPECT_EQ(store.Best(3), (BestTime{6100, {2024, 2, 29}}));
  EXPECT_EQ(store.Best(7), (BestTime{950, {2026, 1, 2}}));
  // Still in place, so it was not set aside as damaged.
  EXPECT_TRUE(fs::exists(File()));
}

// A damaged file is not lost: it is kept beside, and the game goes on with no best times,
// writing a fresh file at the next win.
TEST_F(BestTimesTest, ADamagedFileIsKeptAsideAndTheGameGoesOn) {
  // Several of these are valid TOML and fail only on what a level entry must be: a key from 1 to
  // 10000, seconds as a finite positive number, and a plain date without a time. Seconds that
  // round to 0 hundredths, such as 0.001, count as damage here, although Record() raises so short
  // a win to 1.
  const std::pair<const char*, std::string> cases[] = {
      {"not TOML", "this is not toml"},
      {"cut short", "[levels.1]\nseconds = 42.15\ndate = 2026-12-"},
      {"empty level number", "[levels.\"\"]\nseconds = 1\ndate = 2026-12-25\n"},
      {"level 0", "[levels.0]\nseconds = 1\ndate = 2026-12-25\n"},
      {"level past the last", "[levels.10001]\nseconds = 1\ndate = 2026-12-25\n"},
      {"not a level number", "[levels.first]\nseconds = 1\ndate = 2026-12-25\n"},
      {"levels not a table", "levels = 3\n"},
      {"a level not a table", "[levels]\n1 = 42.15\n"},
      {"no seconds", "[levels.1]\ndate = 2026-12-25\n"},
      {"seconds as text", "[levels.1]\nseconds = \"42\"\ndate = 2026-12-25\n"},
      {"negative seconds", "[levels.1]\nseconds = -1.0\ndate = 2026-12-25\n"},
      {"seconds round to nothing", "[levels.1]\nseconds = 0.001\ndate = 2026-12-25\n"},
      {"endless seconds", "[levels.1]\nseconds = inf\ndate = 2026-12-25\n"},
      {"no date", "[levels.1]\nseconds = 4\n"},
      {"date as text", "[levels.1]\nseconds = 4\ndate = \"2026-12-25\"\n"},
      {"date with a time", "[levels.1]\nseconds = 4\ndate = 2026-12-25T10:00:00\n"},
      {"a level twice", "[levels.1]\nseconds = 4\ndate = 2026-12-25\n[levels.1]\nseconds = 3\ndate = 2026-12-25\n"},
      {"nested too deep", "a" + std::string(3000, '.') + "a = 1\n"},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    WriteText(File(), bytes);
    engine::LogCapture log;
    BestTimes store = BestTimes::Load();
    EXPECT_TRUE(store.all().empty());
    EXPECT_FALSE(fs::exists(File()));
    // The bytes must match exactly: the damaged file is moved, not rewritten.
    EXPECT_EQ(ReadText(DataFile("best-times.toml.corrupt")), bytes);
    EXPECT_TRUE(log.Contains("kept as " + DataFile("best-times.toml.corrupt").string())) << log.text();

    EXPECT_TRUE(store.Record(2, 20, kChristmas));
    EXPECT_EQ(BestTimes::Load().Best(2), (BestTime{2000, kChristmas}));
    fs::remove(File());
    // A leftover here would take the name, and the next case's file would go to .corrupt-2
    // instead.
    fs::remove(DataFile("best-times.toml.corrupt"));
  }
}

TEST_F(BestTimesTest, EveryDamagedFileKeptAsideKeepsTheOnesBefore) {
  // The order matters: nothing is removed between passes, so each one finds the earlier names
  // taken and moves on to the next suffix, which starts at -2.
  for (const char* aside : {"best-times.toml.corrupt", "best-times.toml.corrupt-2", "best-times.toml.corrupt-3"}) {
    WriteText(File(), std::string("broken for ") + aside);
    const engine::LogCapture log;
    (void)BestTimes::Load();
    EXPECT_EQ(ReadText(DataFile(aside)), std::string("broken for ") + aside);
  }
}

// None of these may hang the game or fill its memory; each is kept aside like a broken file.
TEST_F(BestTimesTest, AFileThatIsNotAPlainSmallFileIsKeptAsideWithoutBeingRead) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* says;
  } cases[] = {
      {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "is a pipe, not a file"},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "is a folder, not a file"},
      {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "is a device, not a file"},
      {"too large",
       [](const fs::path& p) {
         // A valid entry followed by one long comment, so the size is the only thing wrong with
         // this file.
         WriteText(p, "[levels.1]\nseconds = 4\ndate = 2026-12-25\n" + std::string(BestTimes::kMaxFileBytes, '#'));
       },
       "is larger than 1048576 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A failed ASSERT inside the lambda returns only from the lambda; this wrapper makes it end
    // the test too.
    ASSERT_NO_FATAL_FAILURE(c.make(File()));
    engine::LogCapture log;
    BestTimes store = BestTimes::Load();
    EXPECT_FALSE(store.Best(1));
    EXPECT_TRUE(log.Contains(c.says)) << log.text();
    EXPECT_TRUE(log.Contains("kept as " + DataFile("best-times.toml.corrupt").string())) << log.text();
    // symlink_status looks at the link itself. Plain exists() would follow a link and answer for
    // its target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(File())));
    EXPECT_TRUE(store.Record(1, 5, kChristmas)) << "the next win is kept in a file of its own";
    EXPECT_EQ(BestTimes::Load().Best(1), (BestTime{500, kChristmas}));
    fs::remove(File());
    // remove_all also covers the case where a folder was kept aside.
    fs::remove_all(DataFile("best-times.toml.corrupt"));
  }
}

// A data folder that cannot be written (here it has turned into a file, which stops root
// too): the win still counts for this run, and the failure is logged, not thrown.
TEST_F(BestTimesTest, AFailedWriteIsLoggedAndTheWinStillCounts) {
  const fs::path folder = folder_.path() / "data";
  fs::create_directory(folder);
  BestTimes store = BestTimes::Load(folder / BestTimes::kFileName);
  ASSERT_TRUE(store.Record(4, 50, kChristmas));
  // The folder has to go before a file can take its name. After that the store's path has a parent
  // that is no folder, so the write must fail.
  fs::remove_all(folder);
  WriteText(folder, "a file where the folder was");
  engine::LogCapture log;
  EXPECT_TRUE(store.Record(4, 40, kChristmas));
  EXPECT_TRUE(log.Contains("Best times: not saved")) << log.text();
  EXPECT_EQ(store.Best(4)->hundredths, 4000);
  // 45 s is slower than the unsaved 40 but faster than the 50 that was saved, so the refusal shows
  // that the time in memory is the one compared.
  EXPECT_FALSE(store.Record(4, 45, kChristmas)) << "the unsaved best is still the one to beat";
}

TEST(CalendarDate, TodayIsADayOfTheCalendar) {
  const CalendarDate today = CalendarDate::Today();
  EXPECT_TRUE(today.Valid()) << today.Text();
  EXPECT_GE(today.year, 2024);
  // 2100 has no 29 February because it divides by 100 but not by 400; 2000 divides by 400 and has
  // one. Month 0 and year 0 are refused.
  const struct {
    CalendarDate date;
    bool valid;
  } days[] = {{{2024, 2, 29}, true},  {{2100, 2, 29}, false}, {{2000, 2, 29}, true}, {{2026, 4, 31}, false},
              {{2026, 12, 31}, true}, {{2026, 0, 10}, false}, {{0, 1, 1}, false}};
  for (const auto& d : days) EXPECT_EQ(d.date.Valid(), d.valid) << d.date.Text();
  // The year is padded to four digits.
  EXPECT_EQ(CalendarDate({987, 3, 4}).Text(), "0987-03-04");
}

}  // namespace
}  // namespace orbwander::test
