// Temporary files that killed saves leave in the data folder, and which of them start-up removes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/platform/StaleTemporaries.h"
#include "engine_platform/TempFolder.h"
#include "mapview/SaveTemporaries.h"

namespace orbwander::test {
namespace {

namespace fs = std::filesystem;

// The id of a process that has ended.
long EndedProcess() {
  const pid_t child = ::fork();
  // The child leaves through _exit, which skips the exit handlers and buffered output it inherited
  // from the test program.
  if (child == 0) ::_exit(0);
  // Waiting also reaps the child. Until then its id would still belong to a process table entry
  // and could look like a running process.
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// Two name forms are told apart: a leading dot with ".tmp-id-number" at the end, and
// "name.id-number-number.tmp" without the dot. So ".level2.xml.tmp-17-305" yields 17 for the first
// and nothing for the second. Names with a part missing, no base name, letters for the id or an id
// of 0 yield nothing from either.
TEST(SaveTemporaries, TheWritersNamesAreRecognisedAndNothingElse) {
  const struct {
    const char* name;
    std::optional<long> atomic;  // the game's writer
    std::optional<long> map;     // the map tools'
  } cases[] = {
      {".settings.xml.tmp-4242-0", 4242, std::nullopt},
      {".level2.xml.tmp-17-305", 17, std::nullopt},
      {"level2.xml.4242-3-918273.tmp", std::nullopt, 4242},
      {"level2.xml", std::nullopt, std::nullopt},
      {"settings.xml", std::nullopt, std::nullopt},
      {"level2.xml.corrupt", std::nullopt, std::nullopt},
      {".settings.xml.tmp-", std::nullopt, std::nullopt},
      {".settings.xml.tmp-abc-1", std::nullopt, std::nullopt},
      {".settings.xml.tmp-12", std::nullopt, std::nullopt},
      {".tmp-12-1", std::nullopt, std::nullopt},
      {"notes.tmp", std::nullopt, std::nullopt},
      {"level2.xml.12-3.tmp", std::nullopt, std::nullopt},
      {".4242-3-918273.tmp", std::nullopt, std::nullopt},
      {"level2.xml.0-3-918273.tmp", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both functions see every name, so each must also turn down the other's form.
    EXPECT_EQ(engine::AtomicTemporaryWriter(c.name), c.atomic);
    EXPECT_EQ(MapFileTemporaryWriter(c.name), c.map);
  }
}

TEST(SaveTemporaries, StartUpRemovesThoseOfEndedProcessesAndOldOnesAndKeepsARunningOnesFreshFiles) {
  engine::test::TempFolder folder;
  const std::string ended = std::to_string(EndedProcess());
  // The parent serves as a running process other than this one.
  const std::string running = std::to_string(::getppid());
  const std::string self = std::to_string(::getpid());
  const struct {
    std::string name;
    bool old;
    bool stays;
  } files[] = {
      {".settings.xml.tmp-" + ended + "-0", false, false},
      {".level2.xml.tmp-" + ended + "-4", false, false},
      {"level2.xml." + ended + "-0-123456.tmp", false, false},
      {".level2.xml.tmp-" + running + "-1", false, true},
      {"level2.xml." + running + "-1-123456.tmp", false, true},
      {".level2.xml.tmp-" + running + "-2", true, false},
      {"level2.xml." + running + "-2-123456.tmp", true, false},
      // Before this process has written anything, a file named after it is an earlier one's.
      {".settings.xml.tmp-" + self + "-0", false, false},
      {"level2.xml", true, true},
      {"settings.xml", true, true},
      {"level2.xml.corrupt", true, true},
  };
  // Age decides for files whose process id is in use, since the system can give an ended writer's
  // id to a new process. Age alone removes nothing: the old "level2.xml" stays because its name is
  // not a temporary's.
  const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const auto& f : files) {
    engine::test::WriteText(folder / f.name, "<half");
    // The time is set after the text, because writing would make the file fresh again.
    if (f.old) fs::last_write_time(folder / f.name, anHourAgo);
  }
  fs::create_directories(folder / (".level3.xml.tmp-" + ended + "-0"));  // not a file: left alone

  // Six go: three of the ended process, two old ones bearing the running process's id, and one
  // bearing this process's own id. The folder with a matching name is not counted.
  EXPECT_EQ(RemoveStaleSaveTemporaries(folder.path()), 6);
  for (const auto& f : files) EXPECT_EQ(fs::exists(folder / f.name), f.stays) << f.name;
  EXPECT_TRUE(fs::exists(folder / (".level3.xml.tmp-" + ended + "-0")));
  EXPECT_EQ(RemoveStaleSaveTemporaries(folder / "missing"), 0) << "a folder that is not there has nothing to remove";
}

}  // namespace
}  // namespace orbwander::test
