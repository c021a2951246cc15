#pragma once

#include <optional>
#include <string>

namespace engine {
class Config;
}

namespace orbwander::app {

// What the command line asked for.
struct AppOptions {
  bool headless = false;
  int frames = 0;  // not given: until the player quits (windowed), or the default demo length (headless)
  std::string script;
  std::optional<int> level;
  std::optional<int> replay;  // the level whose best run is played back
  std::string dataDir;
  std::string config;  // empty: the default configuration file
  std::string screenshot;
  double frameTime = 1.0 / 60.0;  // seconds per frame of a fixed-frame run (headless, screenshot)
  std::string scene;              // the first scene; empty = the content's choice
  double soakSeconds = 0;         // > 0: an unattended soak of this much game time (headless)
  unsigned seed = 1;              // the soak's random player
  std::string newcomer;           // "keyboard", "mouse" or "touch": a newcomer plays from the title (headless)
  int newcomerLevels = 1;         // levels the newcomer plays before closing the game
  bool verbose = false;           // the log's debug lines too
};

// Parses the command line. Returns the exit code to use when the program should stop at once:
// 0 after help or the version, 2 after one line on standard error saying what is wrong with
// the arguments (a value out of its range, a file that is none, options that exclude each
// other); none to go on.
std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& options);

// Sets the log's level: debug with --verbose, else the configuration's log.level ("debug",
// "info", "warning" or "error"; info when unset). A value that is none of them is logged and
// info kept.
void ApplyLogLevel(const AppOptions& options, const engine::Config& config);

}  // namespace orbwander::app
