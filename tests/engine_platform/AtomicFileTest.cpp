/*
 * Exercises WriteFileAtomically against real files in a temporary folder that each test makes for
 * itself. A test saves, then checks three things: the returned result, the bytes on disk, and the
 * number of entries left in the folder, which exposes a forgotten temporary file. Failures are
 * provoked with unusable targets and with a file size limit, and the old content must survive
 * them. The size limit, the signal handler and the write observer belong to the whole process, so
 * the tests that change them put them back before checking the outcome.
 */
#include "engine/platform/AtomicFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <vector>

#include <sys/resource.h>

namespace engine {
namespace {

using test::ReadText;
using test::TempFolder;
using test::WriteText;

// Counts direct children only, so a folder counts as one whatever it holds. Names starting with a
// dot are included, which matters because the temporaries are named that way.
size_t EntriesIn(const std::filesystem::path& folder) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

TEST(WriteFileAtomically, CreatesAndReplacesLeavingNoTemporaryFile) {
  TempFolder folder;
  const auto file = folder / "level1.xml";
  ASSERT_TRUE(WriteFileAtomically(file, "first"));
  EXPECT_EQ(ReadText(file), "first");
  // The length is passed explicitly because the text holds a zero byte, where construction from a
  // plain C string would stop.
  const std::string binary("\xEF\xBB\xBF<a>\0</a>", 10);
  const auto replaced = WriteFileAtomically(file, binary);
  ASSERT_TRUE(replaced) << replaced.error;
  EXPECT_EQ(ReadText(file), binary);
  ASSERT_TRUE(WriteFileAtomically(file, ""));
  EXPECT_EQ(ReadText(file), "");
  EXPECT_EQ(EntriesIn(folder.path()), 1u);
}

// What a writer killed mid-save leaves behind goes with the next save; a fresh one may be
// another writer's at work and stays, and so do other files' leftovers.
TEST(WriteFileAtomically, ALaterSaveRemovesStaleTemporariesOfTheSameFile) {
  TempFolder folder;
  const auto file = folder / "settings.xml";
  const auto stale = folder / ".settings.xml.tmp-999-1";
  const auto fresh = folder / ".settings.xml.tmp-999-2";
  const auto otherFile = folder / ".level1.xml.tmp-999-3";
  for (const auto& p : {stale, fresh, otherFile}) WriteText(p, "<half");
  // Backdating makes age the deciding difference: stale and fresh both belong to settings.xml, but
  // fresh keeps the time it was just written.
  const auto anHourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  std::filesystem::last_write_time(stale, anHourAgo);
  std::filesystem::last_write_time(otherFile, anHourAgo);
  ASSERT_TRUE(WriteFileAtomically(file, "whole"));
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(fresh));
  EXPECT_TRUE(std::filesystem::exists(otherFile));
  EXPECT_EQ(ReadText(file), "whole");
}

TEST(WriteFileAtomically, FailuresAreReportedAndLeaveWhatWasThere) {
  TempFolder folder;
  const auto plainFile = folder / "not-a-folder";
  WriteText(plainFile, "keep");
  const auto busyFolder = folder / "settings.xml";
  std::filesystem::create_directories(busyFolder / "inside");

  // Joining an empty name leaves a path ending in a separator, so the last case has a folder but
  // no file name.
  const struct {
    std::filesystem::path target;
    const char* why;
  } cases[] = {
      {plainFile / "settings.xml", "parent is a regular file"},
      {folder / "missing" / "settings.xml", "parent does not exist"},
      {busyFolder, "target is a folder"},
      {folder.path() / "", "no file name"},
  };
  for (const auto& c : cases) {
    const auto result = WriteFileAtomically(c.target, "new");
    EXPECT_FALSE(result) << c.why;
    EXPECT_FALSE(result.ok) << c.why;
    EXPECT_NE(result.error.find(c.target.string()), std::string::npos) << c.why << ": " << result.error;
  }
  EXPECT_EQ(ReadText(plainFile), "keep");
  EXPECT_TRUE(std::filesystem::is_directory(busyFolder / "inside"));
  // The two are not-a-folder and settings.xml; inside lies one level deeper and is not counted.
  EXPECT_EQ(EntriesIn(folder.path()), 2u);  // no temporary files left behind
}

// A disk that fills up half way (here: a file size limit) must not cost the old file.
TEST(WriteFileAtomically, AWriteCutShortKeepsTheOldFile) {
  TempFolder folder;
  const auto file = folder / "level2.xml";
  WriteText(file, "old map");

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process. Ignored, it lets the oversized write fail with an error
  // instead, so this must come before the limit is lowered.
  auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit drops, since an unprivileged process could not raise a lowered hard limit
  // again. At 16 bytes, the 4096-byte save cannot complete.
  small.rlim_cur = 16;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const auto result = WriteFileAtomically(file, std::string(4096, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(result);
  EXPECT_NE(result.error.find("write"), std::string::npos) << result.error;
  EXPECT_EQ(ReadText(file), "old map");
  EXPECT_EQ(EntriesIn(folder.path()), 1u);
}

// The browser's data folder is pushed to its store after every write: the observer hears of
// each one that landed, once the file holds the new bytes, and of none that failed.
TEST(WriteFileAtomically, TellsTheObserverOfEveryWriteThatLanded) {
  TempFolder folder;
  struct Heard {
    std::filesystem::path path;
    std::string bytes;
  };
  std::vector<Heard> heard;
  // Reading the file inside the callback records what it held at that moment, so a call made
  // before the new bytes were in place would show up as a mismatch.
  SetAtomicWriteObserver([&](const std::filesystem::path& path) { heard.push_back({path, ReadText(path)}); });

  const auto settings = folder / "settings.xml";
  const auto level = folder / "level3.xml";
  ASSERT_TRUE(WriteFileAtomically(settings, "one"));
  ASSERT_TRUE(WriteFileAtomically(level, "map"));
  ASSERT_TRUE(WriteFileAtomically(settings, "two"));
  EXPECT_FALSE(WriteFileAtomically(folder / "missing" / "settings.xml", "lost"));
  EXPECT_FALSE(WriteFileAtomically(folder.path() / "", "lost"));

  // The callback refers to the local list, so it must be removed before the list goes out of
  // scope. The next save also shows that a cleared observer hears nothing.
  SetAtomicWriteObserver(nullptr);
  ASSERT_TRUE(WriteFileAtomically(settings, "unheard"));

  ASSERT_EQ(heard.size(), 3u);
  const Heard expected[] = {{settings, "one"}, {level, "map"}, {settings, "two"}};
  for (size_t i = 0; i < heard.size(); ++i) {
    EXPECT_EQ(heard[i].path, expected[i].path) << i;
    EXPECT_EQ(heard[i].bytes, expected[i].bytes) << i;
  }
}

}  // namespace
}  // namespace engine
