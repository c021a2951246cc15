// Saves that a kill, a full disk or a read-only folder interrupts: the files already there
// must stay whole and loadable, and the game must go on.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/CoreTestEnv.h"
#include "engine/core/Log.h"
#include "hardening/ChildProcess.h"
#include "hardening/SavedFile.h"
#include "hardening/SettingsFileUnderTest.h"

namespace orbwander {
namespace {

namespace fs = std::filesystem;
using test::ChildProcess;
using test::SavedFile;

constexpr int kKills = 600;
constexpr int kLongestLifeMicroseconds = 4000;

// Every file the game saves. The level file of the map manager joins here.
std::vector<std::unique_ptr<SavedFile>> GameFiles() {
  std::vector<std::unique_ptr<SavedFile>> files;
  files.push_back(std::make_unique<test::SettingsFileUnderTest>());
  return files;
}

class CrashSafeSaveTest : public test::CoreTest {
 protected:
  // Files in the data folder that are none of the game's (temporary files of a cut write),
  // removed once counted.
  int RemoveStrayFiles(const std::vector<std::unique_ptr<SavedFile>>& files) {
    std::set<fs::path> known;
    for (const auto& f : files) known.insert(f->path().filename());
    int stray = 0;
    for (const auto& entry : fs::directory_iterator(folder_.path())) {
      if (known.count(entry.path().filename())) continue;
      ++stray;
      fs::remove(entry.path());
    }
    return stray;
  }

  // Runs `body` in a child with all log lines captured; the child's output is its log.
  static std::string SaveInChild(const std::function<std::string(engine::LogCapture&)>& body, int& exitCode) {
    ChildProcess child([&] {
      engine::LogCapture log;
      return body(log);
    });
    const int status = child.Wait();
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return child.output();
  }
};

TEST_F(CrashSafeSaveTest, AfterEveryKillEachFileHoldsOneWholeVersion) {
  const auto files = GameFiles();
  for (const auto& f : files) f->Save(0);
  std::vector<int> held(files.size(), 0);
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> life(0, kLongestLifeMicroseconds);
  int progressed = 0;
  int cutWrites = 0;

  for (int kill = 0; kill < kKills; ++kill) {
    const int from = *std::max_element(held.begin(), held.end()) + 1;
    {
      ChildProcess child([&]() -> std::string {
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        for (int version = from;; ++version) {
          for (const auto& f : files) f->Save(version);
        }
      });
      std::this_thread::sleep_for(std::chrono::microseconds(life(random)));
      child.Kill(SIGKILL);
      const int status = child.Wait();
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the saving child ended by itself: " << status;
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
      std::string why;
      const std::optional<int> version = files[i]->Loaded(why);
      ASSERT_TRUE(version) << files[i]->name() << " after kill " << kill + 1 << ": " << why;
      ASSERT_GE(*version, held[i]) << files[i]->name() << " went back to an older version after kill " << kill + 1;
      if (*version > held[i]) ++progressed;
      held[i] = *version;
    }
    cutWrites += RemoveStrayFiles(files);
  }
  std::cout << "[ kills    ] " << kKills << " kills survived: " << progressed << " left a newer version, " << cutWrites
            << " cut a write short\n";
  // Both kinds of moment were hit: between saves and in the middle of one.
  EXPECT_GT(progressed, 0);
  EXPECT_GT(cutWrites, 0);
}

TEST_F(CrashSafeSaveTest, AFullDiskIsLoggedAndLeavesTheFilesAsTheyWere) {
  for (const auto& f : GameFiles()) {
    f->Save(1);
    const std::string before = test::ReadText(f->path());
    int exitCode = -1;
    const std::string log = SaveInChild(
        [&](engine::LogCapture& capture) {
          ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
          const rlimit limit{64, 64};
          if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
          f->Save(2);
          f->Save(3);  // still here after the first failure, and it fails again the same way
          return capture.text();
        },
        exitCode);
    ASSERT_EQ(exitCode, 0) << f->name() << ": " << log;
    EXPECT_NE(log.find(f->failureLog()), std::string::npos) << f->name() << ": " << log;
    EXPECT_EQ(test::ReadText(f->path()), before) << f->name();
    std::string why;
    EXPECT_EQ(f->Loaded(why), 1) << f->name() << ": " << why;
    EXPECT_EQ(RemoveStrayFiles(GameFiles()), 0) << f->name() << ": a failed write left a file behind";
  }
}

TEST_F(CrashSafeSaveTest, AReadOnlyDataFolderIsLoggedAndLeavesTheFilesAsTheyWere) {
  for (const auto& f : GameFiles()) {
    f->Save(1);
    const std::string before = test::ReadText(f->path());
    fs::permissions(folder_.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    int exitCode = -1;
    const std::string log = SaveInChild(
        [&](engine::LogCapture& capture) {
          // The superuser writes anywhere: the child gives that up to see what a player sees.
          if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
          f->Save(2);
          f->Save(3);
          return capture.text();
        },
        exitCode);
    fs::permissions(folder_.path(), fs::perms::owner_all, fs::perm_options::add);
    if (exitCode == 3) GTEST_SKIP() << "cannot run the child without write permission";
    ASSERT_EQ(exitCode, 0) << f->name() << ": " << log;
    EXPECT_NE(log.find(f->failureLog()), std::string::npos) << f->name() << ": " << log;
    EXPECT_EQ(test::ReadText(f->path()), before) << f->name();
    std::string why;
    EXPECT_EQ(f->Loaded(why), 1) << f->name() << ": " << why;
    EXPECT_EQ(RemoveStrayFiles(GameFiles()), 0) << f->name();
  }
}

}  // namespace
}  // namespace orbwander
