// orbwander-map: checks, rewrites, generates and draws level map files.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <iterator>
#include <string>

#include <CLI/CLI.hpp>

#include "MapPicture.h"
#include "MapSummary.h"
#include "terrain/VornMap.h"
#include "terrain/VornMapFile.h"

namespace {

using orbwander::VornMap;
using orbwander::VornMapFile;

// The map manager's generated level.
constexpr std::int32_t kLevelSize = 50;
constexpr std::int32_t kLevelWidth = 50;
constexpr std::int32_t kLevelDepth = 50;
constexpr float kLevelHeight = 1.0f;
constexpr std::int32_t kLevelStamps = 20;
constexpr std::int32_t kLevelMinHeight = -4;
constexpr std::int32_t kLevelMaxHeight = 7;

// Loads as the game does; on failure prints the reason (the loader's own line) and gives none.
std::unique_ptr<VornMap> LoadOrExplain(const std::string& file) {
  // With an error code exists does not throw. A path that cannot be examined also comes back as
  // false and gets the same message as a missing file.
  std::error_code error;
  if (!std::filesystem::exists(file, error)) {
    std::cerr << "orbwander-map: there is no file \"" << file << "\"\n";
    return nullptr;
  }
  // The loader's messages are held back here and shown only when it gives no map, so a successful
  // load prints none of them.
  std::ostringstream log;
  std::unique_ptr<VornMap> map = VornMap::Load(file, log);
  if (!map) std::cerr << "orbwander-map: " << log.str();
  return map;
}

// Reads the file as a document of the format only, without the limits of a level: a copy
// keeps every value the format carries. On failure prints the reason and gives none.
std::unique_ptr<VornMap> ReadOrExplain(const std::string& file) {
  // Binary mode keeps the bytes as they are on disk; text mode may translate line ends on some
  // platforms.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::cerr << "orbwander-map: cannot open \"" << file << "\"\n";
    return nullptr;
  }
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  try {
    std::unique_ptr<VornMap> map = VornMapFile::Read(bytes);
    // Kept inside the try, so an exception from either step is reported with the file's name
    // instead of reaching main's general message.
    map->Initialize();
    return map;
  } catch (const std::exception& error) {
    std::cerr << "orbwander-map: cannot read \"" << file << "\": " << error.what() << "\n";
    return nullptr;
  }
}

// The reason for a failure has already been printed by LoadOrExplain, so this only turns the
// missing map into exit code 1.
int Check(const std::string& file) {
  const std::unique_ptr<VornMap> map = LoadOrExplain(file);
  if (!map) return 1;
  std::cout << orbwander::tool::MapSummary::Of(*map).Text();
  return 0;
}

// Reads through ReadOrExplain, not LoadOrExplain, so that a file outside the limits of a level can
// still be copied. The "wrote" line comes after Save has returned; an exception from Save skips it
// and ends in main's catch.
int RoundTrip(const std::string& in, const std::string& out) {
  const std::unique_ptr<VornMap> map = ReadOrExplain(in);
  if (!map) return 1;
  VornMapFile::Save(*map, out);
  std::cout << "wrote \"" << out << "\"\n";
  return 0;
}

int Generate(std::optional<std::uint64_t> seed, const std::string& out) {
  // Without a seed, take one from the clock and say which, so the level can be made again.
  const std::uint64_t used =
      seed.value_or(static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  // The same constants go in on each run, so the seed is the one argument that varies between
  // generated levels.
  const std::unique_ptr<VornMap> map = VornMap::Random(kLevelSize, kLevelWidth, kLevelDepth, kLevelHeight, kLevelStamps,
                                                       kLevelMinHeight, kLevelMaxHeight, used);
  VornMapFile::Save(*map, out);
  std::cout << "wrote \"" << out << "\" (seed " << used << ")\n";
  return 0;
}

// Takes the same loading path as Check, so a file that check refuses is not drawn either.
// MapPicture::Of may still throw for a map that did load, such as one over 8192 tiles a side; main
// reports that and returns 1.
int Render(const std::string& file, const std::string& out) {
  const std::unique_ptr<VornMap> map = LoadOrExplain(file);
  if (!map) return 1;
  const orbwander::tool::MapPicture picture = orbwander::tool::MapPicture::Of(*map);
  picture.SavePng(out);
  std::cout << "wrote \"" << out << "\" (" << picture.width << " by " << picture.height << " pixels)\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Checks, rewrites, generates and draws orbwander level map files."};
  // Exactly one subcommand must be given. That is why the subcommands can share the file and out
  // variables below without overwriting each other's values.
  app.require_subcommand(1);

  std::string file;
  std::string out;
  // Stays empty unless --seed is given, so an explicit seed of 0 is still told apart from no seed
  // at all.
  std::optional<std::uint64_t> seed;

  CLI::App* check =
      app.add_subcommand("check", "Load FILE as the game would and summarise it (exit 1 if it cannot be loaded)");
  check->add_option("FILE", file, "map file")->required();

  CLI::App* roundtrip = app.add_subcommand(
      "roundtrip", "Read IN and write it again to OUT (every value the format carries, even one no level may hold)");
  roundtrip->add_option("IN", file, "map file to read")->required();
  roundtrip->add_option("OUT", out, "map file to write")->required();

  CLI::App* generate = app.add_subcommand("generate", "Write a generated 50 by 50 level to OUT");
  generate->add_option("--seed", seed, "seed of the generator (default: from the clock)");
  generate->add_option("OUT", out, "map file to write")->required();

  CLI::App* render = app.add_subcommand("render", "Draw FILE from above into a PNG picture");
  render->add_option("FILE", file, "map file")->required();
  render->add_option("OUT", out, "PNG file to write")->required();

  // Returns from main on a parse error, and also after printing the help, with the exit code CLI11
  // chooses.
  CLI11_PARSE(app, argc, argv);

  // Turns exceptions from the commands into one line on standard error and exit code 1, the same
  // code they return for a map that cannot be read.
  try {
    if (check->parsed()) return Check(file);
    if (roundtrip->parsed()) return RoundTrip(file, out);
    if (generate->parsed()) return Generate(seed, out);
    if (render->parsed()) return Render(file, out);
  } catch (const std::exception& error) {
    std::cerr << "orbwander-map: " << error.what() << '\n';
    return 1;
  }
  return 2;
}
