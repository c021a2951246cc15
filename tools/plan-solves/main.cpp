// plan-solves: plays a packaged level along its designed route, headless, exactly as
// `orbwander --headless --level N --script FILE` would, and writes the keys it pressed as
// that input script. The solve tests then replay the script through the game alone.
// With PLAN_TRACE set it also prints the marble's position every ten frames.
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "LevelDesign.h"
#include "RoutePlayer.h"
#include "app/FrameLoop.h"
#include "app/GameSummary.h"
#include "app/RunSummary.h"
#include "content/GameScene.h"
#include "core/GameState.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Config.h"
#include "engine/platform/DataFolder.h"
#include "engine/tasks/ThreadPool.h"
#include "mapview/MapManager.h"
#include "online/OnlineServices.h"

namespace {

// A level has 60 seconds.
constexpr int kMostFrames = 60 * 60;
// The replay runs a little past the winning frame.
constexpr int kSpareFrames = 10;

// The result points into the list Levels() gives and is null for an unknown number, so callers
// must test it before use.
const orbwander::tools::LevelDesign* FindLevel(int number) {
  for (const auto& design : orbwander::tools::Levels()) {
    if (design.number == number) return &design;
  }
  return nullptr;
}

// Returns 0 once the script is written, 1 when the level is not won or the script cannot be
// written, and 2 when the scene does not load.
int Plan(const orbwander::tools::LevelDesign& design, const std::filesystem::path& dataDir,
         const std::filesystem::path& out) {
  // Comes first, so that the settings saved further down go to the scratch folder and not to the
  // player's own data.
  engine::DataFolder::SetOverride(dataDir);
  engine::World world;
  std::ostringstream keys;
  auto player = std::make_unique<orbwander::tools::RoutePlayer>(design.route, keys, std::cout);
  // Taken before the pointer is moved away. The move does not relocate the player, so the
  // reference stays good while the input system keeps its backend.
  orbwander::tools::RoutePlayer& route = *player;
  world.GetSubsystem<engine::InputSystem>().SetBackend(std::move(player));

  orbwander::content::RegisterGameScene(world);
  orbwander::app::AddSummaryProvider(orbwander::app::GameSummary);
  orbwander::GameState* gs = orbwander::GameState::Instance();
  // The level is chosen through the settings, so it has to be set before the scene is loaded.
  gs->settings.currentlevel = design.number;
  gs->settings.Save();
  orbwander::app::PrepareHeadless(world);
  if (!world.scenes().LoadScene(orbwander::content::kGameSceneName)) return 2;
  const std::string summary = orbwander::app::RunHeadless(world, kMostFrames);
  std::cout << summary << "\n";
  // Leaves before the output file is opened, so a failed run does not overwrite an earlier script.
  // A step equal to the route's size means that all steps were reached and the level was still not
  // won.
  if (!route.won()) {
    std::cerr << "plan-solves: level " << design.number << " not won; stuck before route step " << route.step()
              << " of " << design.route.size() << "\n";
    return 1;
  }

  // The header can only be written now, because it needs the winning frame: a win at frame 1500
  // asks for 1510 frames.
  std::ofstream file(out, std::ios::binary);
  file << "# Level " << design.number << " played along its route by plan-solves; won at frame " << route.wonFrame()
       << ".\n"
       << "# frames " << route.wonFrame() + kSpareFrames << "\n"
       << keys.str();
  if (!file) {
    std::cerr << "plan-solves: cannot write " << out << "\n";
    return 1;
  }
  std::cout << "wrote " << out.string() << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: plan-solves <level> <settings file> <scratch data folder> <script to write>\n";
    return 2;
  }
  // atoi gives 0 for text that is not a number, which is then looked up like any other level.
  const orbwander::tools::LevelDesign* design = FindLevel(std::atoi(argv[1]));
  if (!design) {
    std::cerr << "plan-solves: no level " << argv[1] << "\n";
    return 2;
  }
  try {
    const std::filesystem::path dataDir = argv[3];
    // Deletes the given folder with everything in it, so that nothing from an earlier run affects
    // this one. The settings file must lie outside it, since it is copied only afterwards.
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    std::filesystem::copy_file(argv[2], dataDir / "settings.xml");
    engine::Config::Global().Load(engine::Config::DefaultPath());
    orbwander::OnlineServices::Install();
    const int code = Plan(*design, dataDir, argv[4]);
    // Plan has returned, so its World is already destroyed. Pending saves are dropped before the
    // shared pool is shut down.
    orbwander::MapManager::AbandonPendingSaves();
    engine::ThreadPool::Shared().Shutdown();
    return code;
  } catch (const std::exception& e) {
    std::cerr << "plan-solves: " << e.what() << "\n";
    return 1;
  }
}
