/*
 * Turns the command line into a filled AppOptions or an exit code, and picks the log level from
 * the options and the configuration. Arguments pass three gates in order: a validator on each
 * option's raw text, then the frame time, which is parsed by hand, then Conflict, which looks at
 * the options together. The first failure ends the parse through Refuse, with one message and code
 * 2. ApplyLogLevel is separate because it also needs a loaded configuration, so it can only run
 * after the parse.
 */
#include "app/AppOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <variant>

#include "app/FrameTime.h"
#include "compat/CharConv.h"
#include "core/Settings.h"
#include "engine/core/Log.h"
#include "engine/platform/Config.h"

namespace orbwander::app {
namespace {

// About two days of frames at 60 a second: any longer run is a mistake.
constexpr long long kMostFrames = 10'000'000;
// About eleven days of game time.
constexpr double kLongestSoakSeconds = 1'000'000;

// An argument quoted in a message: a readable piece of it.
std::string Quote(const std::string& text) { return "'" + engine::Log::Excerpt(text) + "'"; }

// Each check answers an empty text when the value is good, else why not; CLI11 puts the
// option's name in front.
CLI::Validator WholeNumberFrom(long long lowest, long long highest) {
  // Built once and copied into the lambda, which outlives this call because CLI11 keeps the
  // validator.
  const std::string range = "a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest);
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        long long value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // from_chars stops at the first character it cannot use, so the end test is what refuses
        // "12x". Empty text, a leading space or plus sign, and a number too large for long long
        // are refused too; both bounds are accepted.
        if (error != std::errc() || end != text.data() + text.size() || value < lowest || value > highest) {
          return Quote(text) + " is not " + range;
        }
        return {};
      },
      std::to_string(lowest) + ".." + std::to_string(highest));
}

CLI::Validator SecondsUpTo(double longest) {
  // The cast makes the text read 1000000 instead of 1000000.000000.
  const std::string range = "a number of seconds above 0, up to " + std::to_string(static_cast<long long>(longest));
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        double value = 0;
        const auto [end, error] = compat::from_chars(text.data(), text.data() + text.size(), value);
        // NaN would slip through both comparisons, since each is false for it, so isfinite has to
        // be tested as well. Zero is refused and the longest value itself is accepted.
        if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value <= 0 ||
            value > longest) {
          return Quote(text) + " is not " + range;
        }
        return {};
      },
      "up to " + std::to_string(static_cast<long long>(longest)));
}

// A file given by name must be one the game can read: a FIFO would hang the start for ever.
CLI::Validator PlainFile() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        std::error_code error;
        // With an error_code a failed lookup does not throw; it gives a status for which exists is
        // false. Symbolic links are followed, so a link to a regular file passes.
        const std::filesystem::file_status status = std::filesystem::status(text, error);
        if (!std::filesystem::exists(status)) return Quote(text) + " does not exist";
        // Folders are tested before the general case only to get a clearer message; the last test
        // would refuse them as well.
        if (std::filesystem::is_directory(status)) return Quote(text) + " is a folder, not a file";
        if (!std::filesystem::is_regular_file(status)) return Quote(text) + " is not a plain file";
        return {};
      },
      "FILE");
}

// An empty name would silently mean the player's own data folder.
CLI::Validator FolderName() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        if (text.empty()) return "the folder name is empty";
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(text, error);
        // A folder that is not there yet passes; only an existing path of another kind is refused.
        if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
          return Quote(text) + " is not a folder";
        }
        return {};
      },
      "FOLDER");
}

// What the options cannot do together; empty when they can.
std::string Conflict(const AppOptions& options) {
  // The first clash found is the one reported, so a command line with several shows them one at a
  // time.
  if (!options.screenshot.empty() && options.headless) return "--screenshot needs a window; drop --headless";
  if (!options.screenshot.empty() && options.soakSeconds > 0) return "--screenshot cannot be taken in a --soak";
  // A soak plays hundreds of levels: never on the player's own progress and levels.
  if (options.soakSeconds > 0 && options.dataDir.empty()) return "--soak needs --data-dir (a folder the soak may fill)";
  // The newcomer wins levels and saves them: never on the player's own progress either.
  if (!options.newcomer.empty() && options.dataDir.empty())
    return "--newcomer needs --data-dir (a folder the run may fill)";
  // A replay is its own input, level and scene.
  if (options.replay) {
    // The replay and level options are optionals, so these tests ask whether they were given,
    // whatever the number. A screenshot is not among the exclusions and may be combined with a
    // replay.
    if (!options.script.empty()) return "--replay plays recorded input; drop --script";
    if (options.level) return "--replay plays its own level; drop --level";
    if (!options.scene.empty()) return "--replay plays in the game scene; drop --scene";
    if (options.soakSeconds > 0 || !options.newcomer.empty())
      return "--replay cannot be part of a --soak or --newcomer run";
  }
  return {};
}

// Handing back the exit code lets a caller report and leave in a single return statement.
int Refuse(const std::string& why) {
  std::fprintf(stderr, "orbwander: %s (see --help)\n", why.c_str());
  return 2;
}

}  // namespace

// CLI11 writes straight into the fields of options, so after a refusal some may already be
// changed. Use them only when the result is empty.
std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& options) {
  CLI::App cli{"orbwander: roll the marble, collect every target, reshape the terrain"};
  cli.set_version_flag("--version", std::string("orbwander ") + ORBWANDER_VERSION);
  cli.add_flag("--headless", options.headless,
               "Run without a window, sound or real time (fixed frames of 1/60 s, or --frame-time)");
  // The check sees the raw text before CLI11 converts it, and its upper bound of ten million fits
  // the int field.
  cli.add_option("--frames", options.frames, "Stop after this many frames")->check(WholeNumberFrom(1, kMostFrames));
  cli.add_option("--script", options.script, "Feed input from a scripted timeline (see docs/scripted-input.md)")
      ->check(PlainFile());
  cli.add_option("--level", options.level, "Start this level")
      ->check(WholeNumberFrom(Settings::kLowestLevel, Settings::kHighestLevel));
  cli.add_option("--replay", options.replay, "Play back the best run of this level (headless: print its summary)")
      ->check(WholeNumberFrom(Settings::kLowestLevel, Settings::kHighestLevel));
  cli.add_option("--data-dir", options.dataDir, "Keep settings and level files in this folder")->check(FolderName());
  cli.add_option("--config", options.config, "Read the configuration from this TOML file")->check(PlainFile());
  cli.add_option("--newcomer", options.newcomer,
                 "Play from the title screen as a newcomer following the hints with one device (needs --data-dir)")
      ->check(CLI::IsMember({"keyboard", "mouse", "touch"}));
  cli.add_option("--newcomer-levels", options.newcomerLevels, "Levels the newcomer plays before closing the game")
      ->check(WholeNumberFrom(1, Settings::kHighestLevel));
  cli.add_option("--screenshot", options.screenshot, "Render the frames, then save the last one as this PNG");
  cli.add_option("--scene", options.scene, "Start in this scene instead of the title screen");
  cli.add_option("--soak", options.soakSeconds,
                 "Play unattended with random input for this many seconds of game time (needs --data-dir)")
      ->check(SecondsUpTo(kLongestSoakSeconds));
  cli.add_option("--seed", options.seed, "Seed of the soak's random player");
  cli.add_flag("--verbose", options.verbose, "Log the game's trace lines too (the debug level)");
  // Taken as text because a fraction such as 1/30 is not a number CLI11 could store in a double.
  // CLI11 keeps a reference to it, so it must live until parse has run.
  std::string frameTime;
  cli.add_option("--frame-time", frameTime,
                 "Seconds per frame of a headless or screenshot run, e.g. 0.0333 or 1/30 (default 1/60)");
  try {
    // Success derives from ParseError, so its handler must come first; otherwise --help would be
    // refused with code 2. cli.exit prints the help or version text and returns 0.
    cli.parse(argc, argv);
  } catch (const CLI::Success& e) {  // --help, --version
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    return Refuse(e.what());
  }
  // Without the option the text stays empty and options.frameTime keeps its default of 1/60.
  if (!frameTime.empty()) {
    const auto parsed = FrameTime::Parse(frameTime);
    // The parse result holds either a reason or the seconds. Once the reason is ruled out here,
    // taking the double below cannot throw.
    if (const auto* reason = std::get_if<std::string>(&parsed)) return Refuse("--frame-time " + *reason);
    // A window drawn in real time takes its frames as they come.
    if (!options.headless && options.screenshot.empty()) {
      return Refuse("--frame-time needs --headless or --screenshot (a window runs in real time)");
    }
    if (options.soakSeconds > 0) return Refuse("--frame-time does not apply to --soak (a soak plays at 1/60 s frames)");
    options.frameTime = std::get<double>(parsed);
  }
  // Runs last because it needs every field filled in: --replay 3 --level 2 passes both range
  // checks and is caught only here.
  if (const std::string conflict = Conflict(options); !conflict.empty()) return Refuse(conflict);
  return std::nullopt;
}

void ApplyLogLevel(const AppOptions& options, const engine::Config& config) {
  constexpr std::string_view kLevelKey = "log.level";
  const engine::LogLevel fallback = engine::LogLevel::Info;
  // The default is the fallback's own name, so an unset key takes the same path as a written one
  // and gives no warning.
  const std::string name = config.GetString(kLevelKey, engine::Log::NameOf(fallback));
  std::optional<engine::LogLevel> level = engine::Log::LevelNamed(name);
  if (!level) {
    engine::Log::Warning("config: " + std::string(kLevelKey) + " " + Quote(name) +
                         " is not debug, info, warning or error; using " + engine::Log::NameOf(fallback));
  }
  // The verbose flag wins over any configured level, so "error" in the file with --verbose gives
  // Debug. An unknown name has still been warned about by then, and counts as Info without the
  // flag.
  engine::Log::SetLevel(options.verbose ? engine::LogLevel::Debug : level.value_or(fallback));
}

}  // namespace orbwander::app
