// A packaged level won by its solve run, with the online layer the program installs: the log
// keeps the game's trace at the debug level, and what a player's terminal shows (the levels
// from info up) is the one note that nothing is uploaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/GameState.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "level/LevelPlayEnv.h"
#include "online/OnlineServices.h"
#include "online/OrbwanderServer.h"

namespace orbwander::test {
namespace {

class QuietLog : public LevelPlayTest {
 protected:
  QuietLog() {
    engine::Resources::SetRoot(ORBWANDER_ASSETS);
    OnlineServices::Install();
    OrbwanderServer::ForgetNoUrlNoticeForTesting();
  }
  ~QuietLog() override { OnlineServices::Uninstall(); }
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(QuietLog, ALevelWonShowsNoTraceAtTheDefaultLevel) {
  std::ifstream file(std::filesystem::path(ORBWANDER_TEST_DATA).parent_path() / "levels" / "solve-level2.txt");
  std::stringstream script;
  script << file.rdbuf();
  ASSERT_FALSE(script.str().empty());

  engine::LogCapture log;  // every level, each line with its prefix
  Play(2, script.str());
  ASSERT_TRUE(FramesUntil([&] { return gs().state == State::ENDLEVEL; }, 1500)) << log.text();
  Frames(30);  // the end panel

  std::vector<std::string> shown;
  std::vector<std::string> trace;
  for (const std::string& line : Lines(log.text())) (line.rfind("[debug] ", 0) == 0 ? trace : shown).push_back(line);
  EXPECT_EQ(shown, std::vector<std::string>{"[info] Settings upload skipped: no server URL is configured (server.url)"})
      << log.text();
  // The trace is kept, for --verbose: the sign-in check and every save's platform line.
  const std::string platformLine = "[debug] " + gs().settings.platform.value_or("") + ":";
  EXPECT_TRUE(log.Contains("[debug]  ********LaunchOtherApp \n")) << log.text();
  EXPECT_TRUE(log.Contains(platformLine)) << log.text();
  EXPECT_TRUE(log.Contains("[debug] Settings upload skipped")) << log.text();
}

}  // namespace
}  // namespace orbwander::test
