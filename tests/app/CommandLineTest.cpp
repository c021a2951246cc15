// The program started with bad arguments or bad files around it: it refuses at once with one
// line and exit code 2, or it does what it says; it never hangs, and never touches a folder it
// was not given.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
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

// Joins `times` copies with `between` only between them: ("k", 3, ".") gives "k.k.k". The sizes
// used below matter: 20000 copies make 39999 characters, under the configuration's 65536-byte
// limit, so the depth is what gets refused, while 50000 make 99999 and are refused for size.
std::string Repeat(const std::string& piece, int times, const std::string& between) {
  std::string out;
  for (int i = 0; i < times; ++i) out += (i ? between : "") + piece;
  return out;
}

// Googletest builds a new fixture for each test, so each one has its own folder, and the cases
// inside one test share it.
class CommandLineTest : public ::testing::Test {
 protected:
  // Makes only what the cases need beforehand. "share", "soak" and "home" are left out on purpose:
  // if one turns up after a run, the program created it.
  CommandLineTest() {
    fs::create_directories(temp_ / "config" / "orbwander");
    fs::create_directories(temp_ / "folder");
    // Serves as an existing path that is not a folder, for the --data-dir case; its text is not
    // run as a script there.
    WriteText(temp_ / "file.txt", "f3 quit\n");
    ::mkfifo((temp_ / "pipe").c_str(), 0600);
  }

  // {temp} in an argument stands for the test's folder.
  std::vector<std::string> Args(std::vector<std::string> args) const {
    for (std::string& arg : args) {
      // Searches again from the start after each replacement, so an argument may hold the
      // placeholder several times; 6 is the length of "{temp}".
      for (std::size_t at; (at = arg.find("{temp}")) != std::string::npos;) arg.replace(at, 6, temp_.path().string());
    }
    return args;
  }

  // Home, configuration and data all inside the test's folder, whatever the program does.
  std::map<std::string, std::string> Environment() const {
    // The null driver lets OpenAL Soft run on a machine without a sound device.
    return {{"HOME", (temp_ / "home").string()},
            {"XDG_CONFIG_HOME", (temp_ / "config").string()},
            {"XDG_DATA_HOME", (temp_ / "share").string()},
            {"ALSOFT_DRIVERS", "null"}};
  }

  // Must agree with XDG_CONFIG_HOME in Environment(): a file put here is expected to be read
  // without any --config.
  fs::path DefaultConfig() const { return temp_ / "config" / "orbwander" / "orbwander.toml"; }

  TempFolder temp_;
};

TEST_F(CommandLineTest, NonsenseIsRefusedWithOneLineAndExitCodeTwo) {
  // One byte over the limit: 8 * 1024 * 1024 is 8388608, the number the expected message names.
  // The --replay case passes this file too, yet expects the complaint about the combination, not
  // the size.
  WriteText(temp_ / "huge-script.txt", std::string(8 * 1024 * 1024 + 1, '#'));
  // `says` is a piece of the expected message and may hold {temp} as well. The numbers probe
  // different limits: twenty nines overflow 64 bits, 2147483647 still fits an int but exceeds the
  // range, and 1e308 is a finite double that is far too large.
  const struct {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"--headless", "--frames", "-1"}, "--frames: '-1' is not a whole number from 1 to 10000000"},
      {{"--headless", "--frames", "0"}, "--frames: '0' is not a whole number from 1 to 10000000"},
      {{"--headless", "--frames", "2.5"}, "--frames: '2.5' is not a whole number"},
      {{"--headless", "--frames", "99999999999999999999"}, "is not a whole number from 1 to 10000000"},
      {{"--soak", "nan", "--data-dir", "{temp}/soak"},
       "--soak: 'nan' is not a number of seconds above 0, up to 1000000"},
      {{"--soak", "1e308", "--data-dir", "{temp}/soak"}, "--soak: '1e308' is not a number of seconds above 0"},
      {{"--soak", "inf", "--data-dir", "{temp}/soak"}, "--soak: 'inf' is not a number of seconds"},
      {{"--soak", "0", "--data-dir", "{temp}/soak"}, "--soak: '0' is not a number of seconds above 0"},
      {{"--soak", "10"}, "--soak needs --data-dir"},
      {{"--headless", "--level", "0"}, "--level: '0' is not a whole number from 1 to 10000"},
      {{"--headless", "--level", "2147483647"}, "--level: '2147483647' is not a whole number from 1 to 10000"},
      {{"--headless", "--data-dir", ""}, "--data-dir: the folder name is empty"},
      {{"--headless", "--data-dir", "{temp}/file.txt"}, "--data-dir: '{temp}/file.txt' is not a folder"},
      {{"--headless", "--config", "{temp}/absent.toml"}, "--config: '{temp}/absent.toml' does not exist"},
      {{"--headless", "--config", "{temp}/folder"}, "--config: '{temp}/folder' is a folder, not a file"},
      {{"--headless", "--config", "{temp}/pipe"}, "--config: '{temp}/pipe' is not a plain file"},
      {{"--headless", "--script", "{temp}/pipe"}, "--script: '{temp}/pipe' is not a plain file"},
      {{"--headless", "--script", "/dev/zero"}, "--script: '/dev/zero' is not a plain file"},
      {{"--headless", "--script", "{temp}/absent.txt"}, "--script: '{temp}/absent.txt' does not exist"},
      {{"--headless", "--script", "{temp}/huge-script.txt", "--data-dir", "{temp}/data"},
       "{temp}/huge-script.txt is larger than 8388608 bytes"},
      {{"--headless", "--screenshot", "{temp}/shot.png"}, "--screenshot needs a window; drop --headless"},
      {{"--soak", "5", "--data-dir", "{temp}/soak", "--screenshot", "{temp}/shot.png"}, "--screenshot cannot be taken"},
      {{"--headless", "--seed", "-1"}, "--seed"},
      {{"--headless", "--replay", "0"}, "--replay: '0' is not a whole number from 1 to 10000"},
      {{"--headless", "--replay", "1", "--level", "2"}, "--replay plays its own level; drop --level"},
      {{"--headless", "--replay", "1", "--script", "{temp}/huge-script.txt"},
       "--replay plays recorded input; drop --script"},
      {{"--headless", "--replay", "1", "--scene", "demo"}, "--replay plays in the game scene; drop --scene"},
      {{"--replay", "1", "--soak", "5", "--data-dir", "{temp}/soak"}, "--replay cannot be part of a --soak"},
      {{"--frobnicate"}, "The following argument was not expected: --frobnicate"},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> args = Args(c.args);
    std::string shown;
    // Quotes each argument so that an empty one, as in --data-dir '', still shows in a failure
    // message.
    for (const std::string& a : args) shown += " '" + a + "'";
    const ProgramRun run = ProgramRun::Start(args, Environment());
    // Reading /dev/zero never ends, and opening a pipe that has no writer blocks, so a missing
    // check would show up here rather than as a wrong exit code.
    EXPECT_FALSE(run.hung) << shown;
    EXPECT_EQ(run.exitCode, 2) << shown << "\n" << run.err;
    // Args works on lists, so the text is wrapped in a list of one to have its {temp} filled in.
    EXPECT_NE(run.err.find(Args({c.says})[0]), std::string::npos) << shown << "\n" << run.err;
    // Exactly one line break: usage text or a second complaint after the message would fail.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << shown << "\n" << run.err;
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // "begins with" test.
    EXPECT_EQ(run.err.rfind("orbwander: ", 0), 0u) << run.err;
    EXPECT_EQ(run.out, "") << shown;
    // Refused before anything was written anywhere.
    EXPECT_FALSE(fs::exists(temp_ / "share")) << shown;
    // The --soak cases name this folder, so they must be refused before the data folder is
    // created.
    EXPECT_FALSE(fs::exists(temp_ / "soak")) << shown;
    EXPECT_FALSE(fs::exists(temp_ / "shot.png")) << shown;
  }
}

// Files that once hung the start, filled the memory or crashed the configuration reader: each
// is refused by name and the game starts as if it were not there.
TEST_F(CommandLineTest, BadFilesAroundTheGameAreNamedAndItStartsWithDefaults) {
  const fs::path data = temp_ / "data";
  const struct {
    const char* name;
    // Runs inside the loop, once the data folder is empty again; the lambdas hold references to
    // `data` and the fixture, so nothing is made while the table is built.
    std::function<void()> make;
    std::vector<std::string> args;
    std::string says;
    // The trailing space ends the number: "frames=5 " does not match a run of 50 frames.
    std::string summary;
  } cases[] = {
      {"settings file is a pipe",
       [&] { ::mkfifo((data / "settings.xml").c_str(), 0600); },
       {},
       "settings.xml is a pipe, not a file",
       "frames=5 "},
      {"settings file is a device",
       [&] { fs::create_symlink("/dev/zero", data / "settings.xml"); },
       {},
       "settings.xml is a device, not a file",
       "frames=5 "},
      {"configuration is a pipe",
       [&] { ::mkfifo(DefaultConfig().c_str(), 0600); },
       {},
       "orbwander.toml is a pipe, not a file; using defaults",
       "frames=5 "},
      {"configuration nests deep",
       [&] { WriteText(DefaultConfig(), Repeat("k", 20000, ".") + " = 1\n"); },
       {},
       "orbwander.toml line 1: tables or values nest deeper than 32 levels; using defaults",
       "frames=5 "},
      {"configuration 100 KB deep",
       [&] { WriteText(DefaultConfig(), Repeat("k", 50000, ".") + " = 1\n"); },
       {},
       "orbwander.toml is larger than 65536 bytes; using defaults",
       "frames=5 "},
      {"deep table header given by name",
       [&] { WriteText(temp_ / "deep.toml", "[" + Repeat("k", 30000, ".") + "]\n"); },
       {"--config", "{temp}/deep.toml"},
       "deep.toml line 1: tables or values nest deeper",
       "frames=5 "},
      {"script saved with a byte-order mark",
       [&] {
         // The literal is split because a hex escape takes every hex digit that follows: joined,
         // "\xBFf3" would swallow the "f3". Stopping at frame 3 instead of the 5 asked for shows
         // that the first line was understood despite the mark.
         WriteText(temp_ / "bom.txt",
                   "\xEF\xBB\xBF"
                   "f3 quit\n");
       },
       {"--script", "{temp}/bom.txt"},
       "",
       "frames=3 "},
  };
  for (const auto& c : cases) {
    // Clears what the previous case left, including what the program saved. Otherwise mkfifo would
    // fail on the existing name, and create_symlink would throw.
    fs::remove_all(data);
    fs::create_directories(data);
    // A bad configuration from an earlier case would still be read here; removing one that is
    // absent is no error.
    fs::remove(DefaultConfig());
    c.make();
    std::vector<std::string> args = Args({"--headless", "--frames", "5", "--data-dir", data.string()});
    for (const std::string& a : Args(c.args)) args.push_back(a);
    const ProgramRun run = ProgramRun::Start(args, Environment());
    EXPECT_FALSE(run.hung) << c.name;
    // Unlike a bad argument, a bad file does not stop the program, not even one named with
    // --config: it runs its frames and ends with 0.
    EXPECT_EQ(run.exitCode, 0) << c.name << "\n" << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << "\n" << run.err;
    EXPECT_NE(run.out.find(c.summary), std::string::npos) << c.name << "\n" << run.out;
  }
  // The pipe kept as settings was moved aside, and real settings were saved in its place.
  fs::remove_all(data);
  fs::create_directories(data);
  // Asserted, since without the pipe the checks below would say nothing about moving it aside.
  ASSERT_EQ(::mkfifo((data / "settings.xml").c_str(), 0600), 0);
  fs::remove(DefaultConfig());
  // The result is dropped; what counts is what the run leaves in the folder.
  ProgramRun::Start(Args({"--headless", "--frames", "2", "--data-dir", data.string()}), Environment());
  // Still being a pipe shows that the entry itself was moved, not its content copied to a new
  // file.
  EXPECT_EQ(fs::status(data / "settings.xml.corrupt").type(), fs::file_type::fifo);
  // False for a missing path too, so this checks both that settings were saved and that they are a
  // plain file.
  EXPECT_TRUE(fs::is_regular_file(data / "settings.xml"));
}

}  // namespace
}  // namespace orbwander
