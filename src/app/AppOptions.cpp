#include "app/AppOptions.h"

#include <CLI/CLI.hpp>

namespace orbwander::app {

std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& options) {
  CLI::App cli{"orbwander: roll the marble, collect every target, reshape the terrain"};
  cli.set_version_flag("--version", std::string("orbwander ") + ORBWANDER_VERSION);
  cli.add_flag("--headless", options.headless, "Run without a window, sound or real time (fixed 1/60 s frames)");
  cli.add_option("--frames", options.frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
  cli.add_option("--script", options.script, "Feed input from a scripted timeline (see docs/scripted-input.md)")
      ->check(CLI::ExistingFile);
  cli.add_option("--level", options.level, "Start this level (1 and up)")->check(CLI::PositiveNumber);
  cli.add_option("--data-dir", options.dataDir, "Keep settings and level files in this folder");
  cli.add_option("--config", options.config, "Read the configuration from this TOML file");
  cli.add_option("--newcomer", options.newcomer,
                 "Play from the title screen as a newcomer following the hints with one device (needs --data-dir)")
      ->check(CLI::IsMember({"keyboard", "mouse", "touch"}));
  cli.add_option("--newcomer-levels", options.newcomerLevels, "Levels the newcomer plays before closing the game")
      ->check(CLI::PositiveNumber);
  cli.add_option("--screenshot", options.screenshot, "Render the frames, then save the last one as this PNG");
  cli.add_option("--scene", options.scene, "Start in this scene instead of the title screen");
  cli.add_option("--soak", options.soakSeconds,
                 "Play unattended with random input for this many seconds of game time (needs --data-dir)")
      ->check(CLI::PositiveNumber);
  cli.add_option("--seed", options.seed, "Seed of the soak's random player");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  return std::nullopt;
}

}  // namespace orbwander::app
