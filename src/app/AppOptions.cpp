#include "app/AppOptions.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <variant>

#include "app/FrameTime.h"

namespace orbwander::app {

std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& options) {
  CLI::App cli{"orbwander: roll the marble, collect every target, reshape the terrain"};
  cli.set_version_flag("--version", std::string("orbwander ") + ORBWANDER_VERSION);
  cli.add_flag("--headless", options.headless,
               "Run without a window, sound or real time (fixed frames of 1/60 s, or --frame-time)");
  cli.add_option("--frames", options.frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
  cli.add_option("--script", options.script, "Feed input from a scripted timeline (see docs/scripted-input.md)")
      ->check(CLI::ExistingFile);
  cli.add_option("--level", options.level, "Start this level (1 and up)")->check(CLI::PositiveNumber);
  cli.add_option("--data-dir", options.dataDir, "Keep settings and level files in this folder");
  cli.add_option("--config", options.config, "Read the configuration from this TOML file");
  cli.add_option("--screenshot", options.screenshot, "Render the frames, then save the last one as this PNG");
  cli.add_option("--scene", options.scene, "Start in this scene instead of the title screen");
  cli.add_option("--soak", options.soakSeconds,
                 "Play unattended with random input for this many seconds of game time (needs --data-dir)")
      ->check(CLI::PositiveNumber);
  cli.add_option("--seed", options.seed, "Seed of the soak's random player");
  std::string frameTime;
  cli.add_option("--frame-time", frameTime,
                 "Seconds per frame of a headless or screenshot run, e.g. 0.0333 or 1/30 (default 1/60)");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  if (!frameTime.empty()) {
    const auto parsed = FrameTime::Parse(frameTime);
    if (const auto* reason = std::get_if<std::string>(&parsed)) {
      std::fprintf(stderr, "orbwander: --frame-time %s\n", reason->c_str());
      return 2;
    }
    // A window drawn in real time takes its frames as they come.
    if (!options.headless && options.screenshot.empty()) {
      std::fprintf(stderr, "orbwander: --frame-time needs --headless or --screenshot (a window runs in real time)\n");
      return 2;
    }
    if (options.soakSeconds > 0) {
      std::fprintf(stderr, "orbwander: --frame-time does not apply to --soak (a soak plays at 1/60 s frames)\n");
      return 2;
    }
    options.frameTime = std::get<double>(parsed);
  }
  return std::nullopt;
}

}  // namespace orbwander::app
