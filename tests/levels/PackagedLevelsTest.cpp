// The packaged levels as the game reads them: each one loads, stands the marble and every
// piece on ground, asks only for pieces the game has, and has something to collect; together
// they use every kind of piece, and level 1 has a place for each tutorial step.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "content/ObjectTemplates.h"
#include "core/GameState.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "level/EnemyMarble.h"
#include "level/Follows.h"
#include "level/Going.h"
#include "level/Home.h"
#include "level/LevelState.h"
#include "level/PlayClip.h"
#include "level/RespawnScript.h"
#include "level/Splash.h"
#include "level/TargetScript.h"
#include "terrain/TileKey.h"
#include "terrain/VornMap.h"

namespace orbwander::test {
namespace {

// Levels are numbered from 1 without gaps. A level added to the assets is checked only once this
// count includes it.
constexpr int kLevels = 10;

// Returns null after recording a failure with the loader's log. The failure is not fatal, so
// callers must test the result; the loops skip to the next level and still report on it.
std::unique_ptr<VornMap> LoadLevel(int number) {
  const auto path = std::filesystem::path(ORBWANDER_ASSETS) / "levels" / ("level" + std::to_string(number) + ".xml");
  std::ostringstream log;
  std::unique_ptr<VornMap> map = VornMap::Load(path.string(), log);
  if (!map) ADD_FAILURE() << path << ": " << log.str();
  return map;
}

// Looks for the tile before reading it, so a position off the map is simply no ground. A tile that
// exists counts only when its c is above zero.
bool IsGround(const VornMap& map, std::int64_t x, std::int64_t z) {
  return map.map.Contains(TileKey{x, z}) && map.Get(TileKey{x, z})->c > 0;
}

// What a spawned piece of each type is made of, built through the templates.
class PieceKinds : public ::testing::Test {
 protected:
  // Runs after the world member has been built and before any test body, so the templates are
  // registered by the time a piece is instantiated.
  PieceKinds() { content::RegisterObjectTemplates(); }

  struct Kind {
    bool target = false;
    std::set<std::string> components;
  };

  // Builds one piece per type and remembers what it found, so a type used many times adds a single
  // object to the world. A type without a template is not remembered: it fails again at each
  // request and returns an empty Kind.
  Kind Of(const std::string& type) {
    const auto known = kinds_.find(type);
    if (known != kinds_.end()) return known->second;
    Kind kind;
    engine::GameObject* piece = engine::Resources::Instantiate(LevelState::kTemplateFolder + type);
    if (!piece) {
      ADD_FAILURE() << "no template for \"" << type << "\"";
      return kind;
    }
    // Decided by the tag, not by whether a TargetScript is present; the two are recorded
    // separately.
    kind.target = piece->tag() == GameState::kTargetTag;
    // Only the component classes named here are seen. A new one needs a line here and an entry in
    // the full set that the levels are compared with.
    if (piece->GetComponent<TargetScript>()) kind.components.insert("TargetScript");
    if (piece->GetComponent<Home>()) kind.components.insert("Home");
    if (piece->GetComponent<RespawnScript>()) kind.components.insert("RespawnScript");
    if (piece->GetComponent<Follows>()) kind.components.insert("Follows");
    if (piece->GetComponent<EnemyMarble>()) kind.components.insert("EnemyMarble");
    if (piece->GetComponent<Going>()) kind.components.insert("Going");
    if (piece->GetComponent<Splash>()) kind.components.insert("Splash");
    if (piece->GetComponent<PlayClip>()) kind.components.insert("PlayClip");
    kinds_[type] = kind;
    return kind;
  }

  engine::World world;
  std::map<std::string, Kind> kinds_;
};

TEST_F(PieceKinds, EveryLevelIsPlayableAsStored) {
  for (int number = 1; number <= kLevels; ++number) {
    // Adds the level number to every failure message raised in this pass of the loop.
    SCOPED_TRACE("level " + std::to_string(number));
    std::unique_ptr<VornMap> map = LoadLevel(number);
    if (!map) continue;
    EXPECT_EQ(map->id, "level" + std::to_string(number));
    EXPECT_TRUE(IsGround(*map, map->startx, map->startz)) << "start " << map->startx << ", " << map->startz;
    // Negative coordinates read as no ground at all.
    for (const auto& tile : *map->tiles) {
      EXPECT_TRUE(tile->x >= 0 && tile->z >= 0) << tile->x << ", " << tile->z;
    }
    int toCollect = 0;
    std::set<std::string> types;
    for (const auto& target : *map->targets) {
      // Fatal because the type is dereferenced right below; a piece without one ends the whole
      // test, later levels included.
      ASSERT_TRUE(target->type.has_value());
      types.insert(*target->type);
      EXPECT_TRUE(IsGround(*map, target->x, target->z)) << *target->type << " at " << target->x << ", " << target->z;
      // Counts each placed piece, so two of the same type count twice although the type is built
      // once.
      if (Of(*target->type).target) ++toCollect;
      EXPECT_FALSE(target->x == map->startx && target->z == map->startz) << *target->type << " on the start tile";
    }
    EXPECT_GT(toCollect, 0);
    // A follower can only be collected by a home.
    if (types.count(LevelState::kFollowerType)) {
      EXPECT_TRUE(types.count(Follows::kHomeName));
    }
  }
}

TEST_F(PieceKinds, OnlyTargetsAndFollowersAreCollected) {
  for (const char* type : {"tetrahedron", "blue"}) EXPECT_TRUE(Of(type).target) << type;
  for (const char* type : {"homeblue", "enemy", "respawn", "bumper", "splash", "chime"})
    EXPECT_FALSE(Of(type).target) << type;
  for (const char* marker : content::kMarkerTypes) {
    EXPECT_FALSE(Of(marker).target) << marker;
    // Empty means none of the components that Of looks for. A missing template would look the
    // same, but Of has then already recorded a failure.
    EXPECT_TRUE(Of(marker).components.empty()) << marker;
  }
}

TEST_F(PieceKinds, TheLevelsTogetherUseEveryKindOfPiece) {
  std::set<std::string> used;
  for (int number = 1; number <= kLevels; ++number) {
    std::unique_ptr<VornMap> map = LoadLevel(number);
    if (!map) continue;
    for (const auto& target : *map->targets) {
      // Of returns a copy, so merge takes the names out of that copy and leaves the remembered set
      // intact.
      if (target->type) used.merge(Of(*target->type).components);
    }
  }
  const std::set<std::string> all = {"TargetScript", "Home",  "RespawnScript", "Follows",
                                     "EnemyMarble",  "Going", "Splash",        "PlayClip"};
  // Of can insert only these eight names, so a mismatch means that no level uses some kind of
  // piece.
  EXPECT_EQ(used, all);
}

TEST_F(PieceKinds, FirstLevelMarksAPlaceForEveryTutorialStep) {
  std::unique_ptr<VornMap> map = LoadLevel(1);
  // Fatal, since the map is dereferenced next and there is no other level to go on with.
  ASSERT_NE(map, nullptr);
  std::set<std::string> types;
  for (const auto& target : *map->targets) types.insert(target->type.value_or(""));
  for (const char* marker : content::kMarkerTypes) EXPECT_TRUE(types.count(marker)) << marker;
}

}  // namespace
}  // namespace orbwander::test
