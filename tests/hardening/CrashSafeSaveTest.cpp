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
#include "hardening/LevelFileUnderTest.h"
#include "hardening/SavedFile.h"
#include "hardening/SettingsFileUnderTest.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/tasks/MainThreadDispatcher.h"
#include "engine/tasks/ThreadPool.h"
#include "mapview/MapManager.h"
#include "mapview/SaveTemporaries.h"
#include "terrain/VornMap.h"
#include "terrain/VornMapFile.h"

namespace orbwander {
namespace {

namespace fs = std::filesystem;
using test::ChildProcess;
using test::SavedFile;

constexpr int kKills = 600;
// How long a child saves before it is killed, from the start of its saving loop: a few rounds
// of saves (each with a flush to the disk) at most.
constexpr int kLongestLifeMicroseconds = 8000;

// Every file the game saves.
std::vector<std::unique_ptr<SavedFile>> GameFiles() {
  std::vector<std::unique_ptr<SavedFile>> files;
  files.push_back(std::make_unique<test::SettingsFileUnderTest>());
  files.push_back(std::make_unique<test::LevelFileUnderTest>());
  return files;
}

// The saving child saves every file at version `from` in turn, then every file at from + 1,
// and so on, each save over before the next starts. The versions the files hold after the
// first `saves` of those saves:
std::vector<int> StateAfterSaves(std::vector<int> before, int from, std::size_t saves) {
  for (std::size_t k = 0; k < saves; ++k) before[k % before.size()] = from + static_cast<int>(k / before.size());
  return before;
}

// How many of the child's saves it takes to reach the newest version a file holds now.
std::size_t SavesLanded(const std::vector<int>& before, const std::vector<int>& now, int from) {
  std::size_t saves = 0;
  for (std::size_t i = 0; i < now.size(); ++i) {
    if (now[i] == before[i] || now[i] < from) continue;  // untouched (older ones fail the check)
    saves = std::max(saves, static_cast<std::size_t>(now[i] - from) * now.size() + i + 1);
  }
  return saves;
}

class CrashSafeSaveTest : public test::CoreTest {
 protected:
  // Files in the data folder that are none of the game's (temporary files of a cut write),
  // removed once counted. `byFile`, when given, counts those named after each file.
  int RemoveStrayFiles(const std::vector<std::unique_ptr<SavedFile>>& files, std::vector<int>* byFile = nullptr) {
    // The device id a machine without a machine id keeps next to the settings is the game's too.
    std::set<fs::path> known{"device-id"};
    for (const auto& f : files) known.insert(f->path().filename());
    int stray = 0;
    for (const auto& entry : fs::directory_iterator(folder_.path())) {
      if (known.count(entry.path().filename())) continue;
      ++stray;
      const std::string name = entry.path().filename().string();
      for (std::size_t i = 0; byFile && i < files.size(); ++i) {
        if (name.rfind("." + files[i]->path().filename().string() + ".", 0) == 0) ++(*byFile)[i];
      }
      fs::remove(entry.path());
    }
    return stray;
  }

  // Saves one version in a child that then ends normally. The parent itself never saves: the
  // map manager's writer threads would live on in it, and every later child would get a copy
  // of the thread pool without any thread.
  static void SaveVersion(SavedFile& file, int version) {
    ChildProcess child([&]() -> std::string {
      try {
        file.Save(version);
        return {};
      } catch (const std::exception& error) {
        return error.what();
      }
    });
    const int status = child.Wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0 && child.output().empty())
        << file.name() << " version " << version << " not saved (" << status << "): " << child.output();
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
  for (const auto& f : files) ASSERT_NO_FATAL_FAILURE(SaveVersion(*f, 0));
  std::vector<int> held(files.size(), 0);
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> life(0, kLongestLifeMicroseconds);
  std::vector<int> progressed(files.size(), 0);
  std::vector<int> cutWrites(files.size(), 0);

  for (int kill = 0; kill < kKills; ++kill) {
    const int from = *std::max_element(held.begin(), held.end()) + 1;
    const std::vector<int> before = held;
    {
      ChildProcess child([&]() -> std::string {
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        for (const auto& f : files) f->Prepare();
        ChildProcess::TellStarted();
        for (int version = from;; ++version) {
          for (const auto& f : files) f->Save(version);
        }
      });
      child.WaitStarted();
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
      if (*version > held[i]) ++progressed[i];
      held[i] = *version;
    }
    // A save that had ended is not undone by the kill: what is left is the state after some
    // number of the child's saves, in the order it made them.
    const std::vector<int> expected = StateAfterSaves(before, from, SavesLanded(before, held, from));
    ASSERT_EQ(held, expected) << "after kill " << kill + 1 << " the files hold versions no run of saves leaves";
    RemoveStrayFiles(files, &cutWrites);
  }
  std::cout << "[ kills    ] " << kKills << " kills survived\n";
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::cout << "[ kills    ] " << files[i]->name() << ": " << progressed[i] << " left a newer version, "
              << cutWrites[i] << " cut a write short, version " << held[i] << " at the end\n";
    // Both kinds of moment were hit for every file: between its saves and in the middle of one.
    EXPECT_GT(progressed[i], 0) << files[i]->name();
    EXPECT_GT(cutWrites[i], 0) << files[i]->name();
  }
}

// Kills leave temporary files behind; the next start-up of the game removes them, and the
// files it saved stay whole.
TEST_F(CrashSafeSaveTest, StartUpRemovesTheTemporaryFilesKilledSavesLeft) {
  const auto files = GameFiles();
  for (const auto& f : files) ASSERT_NO_FATAL_FAILURE(SaveVersion(*f, 0));
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> life(0, kLongestLifeMicroseconds);
  std::vector<int> left(files.size(), 0);
  const auto cutShort = [&] { return std::all_of(left.begin(), left.end(), [](int n) { return n > 0; }); };
  for (int kill = 0; kill < kKills && !cutShort(); ++kill) {
    ChildProcess child([&]() -> std::string {
      engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
      for (const auto& f : files) f->Prepare();
      ChildProcess::TellStarted();
      for (int version = 1;; ++version) {
        for (const auto& f : files) f->Save(version);
      }
    });
    child.WaitStarted();
    std::this_thread::sleep_for(std::chrono::microseconds(life(random)));
    child.Kill(SIGKILL);
    child.Wait();
    for (const auto& entry : fs::directory_iterator(folder_.path())) {
      const std::string name = entry.path().filename().string();
      for (std::size_t i = 0; i < files.size(); ++i) {
        if (name.rfind("." + files[i]->path().filename().string() + ".tmp-", 0) == 0) ++left[i];
      }
    }
  }
  ASSERT_TRUE(cutShort()) << "no kill cut a save of every file short";

  EXPECT_GT(RemoveStaleSaveTemporaries(folder_.path()), 0);
  EXPECT_EQ(RemoveStrayFiles(files), 0) << "a temporary file is left after start-up";
  for (const auto& f : files) {
    std::string why;
    EXPECT_TRUE(f->Loaded(why)) << f->name() << ": " << why;
  }
}

// A level too large for the disk keeps failing; the session's other level still saves at once,
// and the exit tells which file did not get its last save.
TEST_F(CrashSafeSaveTest, ALevelThatCannotBeWrittenHoldsUpNoOtherLevelAndTheExitLogsIt) {
  const fs::path large = folder_.path() / "level1.xml";
  const fs::path small = folder_.path() / "level2.xml";
  int exitCode = -1;
  const std::string out = SaveInChild(
      [&](engine::LogCapture& capture) -> std::string {
        ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
        const rlimit limit{8192, 8192};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
        engine::World world;
        engine::GameObject::Create("Dispatcher")->AddComponent<engine::MainThreadDispatcher>();
        MapManager* manager = MapManager::Instance();
        const std::unique_ptr<VornMap> big = test::LevelFileUnderTest::Version(1);
        big->Initialize(60, 60, 1.0f);
        big->tiles = VornMap::TileList();
        for (const auto& entry : big->map) big->tiles->push_back(entry.second);
        const std::unique_ptr<VornMap> little = test::LevelFileUnderTest::Version(2);
        std::string notes;
        engine::Future<bool> stuck = manager->SaveFuture(large.string(), *big);
        if (!stuck.IsDone() && manager->SaveFuture(small.string(), *little).WaitFor(std::chrono::seconds(5))) {
          notes += "small saved\n";
        }
        const bool finished = MapManager::FinishPendingSaves(std::chrono::seconds(5));
        MapManager::AbandonPendingSaves();
        engine::ThreadPool::Shared().Shutdown();
        return capture.text() + notes + (finished ? "all finished\n" : "") +
               (test::ReadText(small) == VornMapFile::Write(*little) ? "small whole\n" : "");
      },
      exitCode);
  ASSERT_EQ(exitCode, 0) << out;
  EXPECT_NE(out.find("small saved"), std::string::npos) << out;
  EXPECT_NE(out.find("small whole"), std::string::npos) << out;
  EXPECT_EQ(out.find("all finished"), std::string::npos) << out;
  EXPECT_NE(out.find("map save to " + large.string() + " not done"), std::string::npos) << out;
  EXPECT_EQ(out.find("abandoned before it started"), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(large));
  EXPECT_EQ(RemoveStrayFiles(GameFiles()), 1) << "only the small level is left beside the game's files";
}

// Both on a machine without a machine id, whose made-up device id is one more file in the folder.
TEST_F(CrashSafeSaveTest, AFullDiskIsLoggedAndLeavesTheFilesAsTheyWere) {
  UseMachineWithoutId();
  for (const auto& f : GameFiles()) {
    ASSERT_NO_FATAL_FAILURE(SaveVersion(*f, 1));
    const std::string before = test::ReadText(f->path());
    int exitCode = -1;
    const std::string log = SaveInChild(
        [&](engine::LogCapture& capture) {
          ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
          const rlimit limit{64, 64};
          if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
          f->Save(2);
          f->Save(3);  // still here after the first failure, and this one does not reach the file either
          f->Shutdown();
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
  UseMachineWithoutId();
  for (const auto& f : GameFiles()) {
    ASSERT_NO_FATAL_FAILURE(SaveVersion(*f, 1));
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
          f->Shutdown();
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
