// What a player's terminal shows: where files went, warnings and errors, and no trace of the
// game's own steps unless asked for (--verbose, log.level). The program run as a child, with
// its home, configuration and data in a test folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/ProgramRun.h"
#include "engine_platform/TempFolder.h"

namespace orbwander {
namespace {

namespace fs = std::filesystem;
using engine::test::TempFolder;
using engine::test::WriteText;
using test::ProgramRun;

class LogLevelTest : public ::testing::Test {
 protected:
  LogLevelTest() { fs::create_directories(ConfigFile().parent_path()); }

  fs::path ConfigFile() const { return temp_ / "config" / "orbwander" / "orbwander.toml"; }

  ProgramRun Run(std::vector<std::string> args, std::map<std::string, std::string> env = {}) const {
    args.insert(args.end(), {"--data-dir", (temp_ / "data").string()});
    env.insert({{"HOME", (temp_ / "home").string()},
                {"XDG_CONFIG_HOME", (temp_ / "config").string()},
                {"ALSOFT_DRIVERS", "null"},
                {"ORBWANDER_ASSETS", ORBWANDER_ASSETS}});
    return ProgramRun::Start(args, env, 120);
  }

  TempFolder temp_;
};

// The title screen's first frames: the sign-in steps run and the settings are saved.
TEST_F(LogLevelTest, TheTraceShowsOnlyWhenAskedFor) {
  const std::string trace = "[debug]  ********LaunchOtherApp ";
  const std::string uploadsOff = "[info] Settings upload skipped: no server URL is configured (server.url)";
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string config;  // the configuration file's text; none when empty
    std::map<std::string, std::string> env;
    std::vector<std::string> shows;
    std::vector<std::string> hides;
  } cases[] = {
      {"by default", {}, "", {}, {uploadsOff}, {"[debug]", "LaunchOtherApp", "args:", "GooglePlayServices", "Sign-in"}},
      {"--verbose", {"--verbose"}, "", {}, {trace, "[debug] (orbwander) Sign-in failed...", uploadsOff}, {}},
      {"log.level debug", {}, "[log]\nlevel = \"debug\"\n", {}, {trace}, {}},
      {"log.level in the environment, any case", {}, "", {{"ORBWANDER_LOG_LEVEL", "Debug"}}, {trace}, {}},
      {"log.level info", {}, "[log]\nlevel = \"info\"\n", {}, {uploadsOff}, {"[debug]"}},
      {"log.level warning", {}, "[log]\nlevel = \"warning\"\n", {}, {}, {"[info]", "[debug]"}},
      {"log.level error", {}, "[log]\nlevel = \"error\"\n", {}, {}, {"[info]", "[debug]"}},
      {"--verbose wins over log.level", {"--verbose"}, "[log]\nlevel = \"error\"\n", {}, {trace}, {}},
      {"a level that is none",
       {},
       "[log]\nlevel = \"loud\"\n",
       {},
       {"[warning] config: log.level 'loud' is not debug, info, warning or error; using info", uploadsOff},
       {"[debug]"}},
      {"a level that is no text",
       {},
       "[log]\nlevel = 3\n",
       {},
       {"[warning] config: 'log.level' is not a string; using the default", uploadsOff},
       {"[debug]"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(ConfigFile());
    if (!c.config.empty()) WriteText(ConfigFile(), c.config);
    std::vector<std::string> args = {"--headless", "--frames", "30"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramRun run = Run(args, c.env);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The summary stays on standard output, whatever the log shows.
    EXPECT_NE(run.out.find("frames=30 scene=intro "), std::string::npos) << run.out;
    for (const std::string& line : c.shows) EXPECT_NE(run.err.find(line), std::string::npos) << line << "\n" << run.err;
    for (const std::string& text : c.hides) EXPECT_EQ(run.err.find(text), std::string::npos) << text << "\n" << run.err;
  }
}

// Level 2 won by its solve run: the terminal holds one line, the note that nothing is uploaded.
TEST_F(LogLevelTest, ALevelPlayedThroughLeavesTheTerminalQuiet) {
  const fs::path solve = fs::path(ORBWANDER_TEST_DATA).parent_path() / "levels" / "solve-level2.txt";
  std::ifstream in(solve);
  std::string frames;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("# frames ", 0) == 0) frames = line.substr(9);
  }
  ASSERT_FALSE(frames.empty()) << solve;
  const ProgramRun run = Run({"--headless", "--level", "2", "--frames", frames, "--script", solve.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("state=ENDLEVEL targets=5/5"), std::string::npos) << run.out;
  EXPECT_EQ(run.err, "[info] Settings upload skipped: no server URL is configured (server.url)\n");
}

}  // namespace
}  // namespace orbwander
