// Level files as the game meets them: whatever id a file names, the level is saved to the file
// it was loaded from; a file holding what no level can is kept aside and the level plays on.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <limits>
#include <memory>
#include <ostream>
#include <utility>
#include <string>
#include <thread>

#include <unistd.h>

#include "core/CoreTestEnv.h"
#include "core/GameState.h"
#include "core/SettingsXml.h"
#include "engine/core/Log.h"
#include "level/LevelPlayEnv.h"
#include "level/LevelState.h"
#include "mapview/MapManager.h"
#include "terrain/VornMap.h"

namespace orbwander::test {
namespace {

namespace fs = std::filesystem;

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The packaged level 1 of tests/data/level_play with another id.
std::string LevelOneNaming(const std::string& id) {
  const std::string packaged = ReadText(fs::path(ORBWANDER_TEST_DATA) / "level_play/levels/level1.xml");
  return Replace(packaged, "id=\"level1\"", "id=\"" + id + "\"");
}

class LevelFileTest : public LevelPlayTest {
 protected:
  // Plays level 1 from `bytes` until the marble has collected the first target and the save
  // has reached level1.xml.
  void PlayUntilSaved(const std::string& bytes) {
    WriteText(DataFile("level1.xml"), bytes);
    Play(1, "f2 key down RightArrow\n");
    ASSERT_TRUE(FramesUntil([&] { return level().savesStarted() == 1; }, 120))
        << "state " << static_cast<int>(gs().state) << " targets " << gs().currenttarget << "/" << gs().maxtarget
        << " marble " << MarblePosition().x << "," << MarblePosition().y << "," << MarblePosition().z;
    for (int i = 0; i < 400 && ReadText(DataFile("level1.xml")) == bytes; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
};

// An id naming another file: where a save after it would have gone.
enum class Elsewhere { kLevelThree, kSettings, kParentFolder, kAbsolutePath, kNoName };

struct HostileId {
  const char* what;
  Elsewhere elsewhere;
};

void PrintTo(const HostileId& id, std::ostream* out) { *out << id.what; }

class LevelFileHostileIdTest : public LevelFileTest, public ::testing::WithParamInterface<HostileId> {};

TEST_P(LevelFileHostileIdTest, TheSaveGoesToTheFileTheLevelWasLoadedFrom) {
  const std::string outsideName = "orbwander-outside-" + std::to_string(::getpid());
  const fs::path outside = DataFile("..") / outsideName;
  fs::create_directories(outside);
  std::string id;
  fs::path target;
  switch (GetParam().elsewhere) {
    case Elsewhere::kLevelThree: id = "level3", target = DataFile("level3.xml"); break;
    case Elsewhere::kSettings: id = "settings", target = DataFile("settings.xml"); break;
    case Elsewhere::kParentFolder: id = "../" + outsideName + "/escaped", target = outside / "escaped.xml"; break;
    case Elsewhere::kAbsolutePath: id = (outside / "absolute").string(), target = outside / "absolute.xml"; break;
    case Elsewhere::kNoName: id = "", target = DataFile(".xml"); break;
  }
  const bool settings = GetParam().elsewhere == Elsewhere::kSettings;
  const std::string other = "the player's own file";
  if (!settings) WriteText(target, other);
  engine::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(PlayUntilSaved(LevelOneNaming(id)));

  const std::unique_ptr<VornMap> saved = VornMap::Load(DataFile("level1.xml").string());
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->id, "level1");
  EXPECT_TRUE(log.Contains("names the id \"" + id + "\"; it is kept as level1")) << log.text();
  if (settings) {
    // Still the settings record, with the level just played.
    EXPECT_EQ(SettingsXml::Read(SettingsBytes()).currentlevel, 1);
  } else {
    EXPECT_EQ(ReadText(target), other);
  }
  MapManager::AbandonPendingSaves();
  fs::remove_all(outside);
}

INSTANTIATE_TEST_SUITE_P(Ids, LevelFileHostileIdTest,
                         ::testing::Values(HostileId{"another level", Elsewhere::kLevelThree},
                                           HostileId{"the settings file", Elsewhere::kSettings},
                                           HostileId{"a parent folder", Elsewhere::kParentFolder},
                                           HostileId{"an absolute path", Elsewhere::kAbsolutePath},
                                           HostileId{"no name at all", Elsewhere::kNoName}),
                         [](const auto& param) {
                           std::string name;
                           for (const char ch : std::string(param.param.what)) {
                             if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                           }
                           return name;
                         });

TEST_F(LevelFileTest, AFileWithoutAnIdOrWithItsOwnIsSavedUnderIt) {
  for (const bool withId : {false, true}) {
    SCOPED_TRACE(withId ? "own id" : "no id");
    std::string bytes = LevelOneNaming("level1");
    if (!withId) bytes = Replace(bytes, " id=\"level1\"", "");
    engine::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(PlayUntilSaved(bytes));
    const std::unique_ptr<VornMap> saved = VornMap::Load(DataFile("level1.xml").string());
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->id, "level1");
    EXPECT_FALSE(log.Contains("names the id")) << log.text();
    MapManager::AbandonPendingSaves();
  }
}

// Files a level cannot be: kept aside, and the packaged level 1 is played in their place.
TEST_F(LevelFileTest, AFileOutsideTheLimitsIsKeptAsideAndThePackagedLevelPlays) {
  const std::string packaged = LevelOneNaming("level1");
  const std::string tile = R"(<tile x="2" z="1" c="1" nw="1" ne="1" sw="1" se="1" )";
  const std::pair<const char*, std::string> cases[] = {
      {"NaN corner", Replace(packaged, tile, R"(<tile x="2" z="1" c="1" nw="NaN" ne="1" sw="1" se="1" )")},
      {"huge height", Replace(packaged, tile, R"(<tile x="2" z="1" c="2E+38" nw="1" ne="1" sw="1" se="1" )")},
      {"far start", Replace(packaged, R"(x_start="0")", R"(x_start="9223372036854775807")")},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    ASSERT_NE(bytes, packaged);
    fs::remove(DataFile("level1.xml.corrupt"));
    WriteText(DataFile("level1.xml"), bytes);
    engine::LogCapture log;
    Play(1);
    Frames(60);
    EXPECT_EQ(ReadText(DataFile("level1.xml.corrupt")), bytes);
    EXPECT_TRUE(log.Contains("cannot be read; kept aside as")) << log.text();
    EXPECT_EQ(gs().state, State::RUNNING);
    EXPECT_EQ(gs().maxtarget, 2);
    EXPECT_EQ(gs().currenttarget, 0);
    EXPECT_NEAR(MarblePosition().x, 0.0f, 0.05f);
    EXPECT_NEAR(MarblePosition().y, 1.5f, 0.05f);
    MapManager::AbandonPendingSaves();
  }
}

// A level controller whose set-up fails leaves a level that is over, never one that is won.
TEST_F(LevelFileTest, ALevelThatCannotBeSetUpEndsWithoutBeingWon) {
  // Level 9 has no packaged text: the terrain comes from the generator, here one whose start
  // lies where no tile can be, so that the set-up fails after the map is in place.
  MapManager::SetTerrainGeneratorForTesting([] {
    auto map = std::make_unique<VornMap>();
    map->Initialize(3, 3, 1.0f);
    map->tiles = VornMap::TileList();
    map->initialVornTarget = VornMap::TargetList();
    map->startx = std::numeric_limits<std::int64_t>::max();
    return map;
  });
  engine::LogCapture log;
  Play(9);
  Frames(120);
  MapManager::SetTerrainGeneratorForTesting(nullptr);
  EXPECT_TRUE(log.Contains("level level9 cannot be set up")) << log.text();
  EXPECT_EQ(gs().state, State::ENDGAME);
  EXPECT_EQ(gs().maxtarget, 0);
  EXPECT_EQ(gs().settings.maxlevel, 1);  // nothing unlocked
}

}  // namespace
}  // namespace orbwander::test
