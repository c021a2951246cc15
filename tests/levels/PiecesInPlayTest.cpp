// The level-piece templates as a level spawns them: wired to the scene's marble and level
// controller, counted or not as targets, and doing their job in play.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/GameState.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "level/EnemyMarble.h"
#include "level/LevelPlayEnv.h"
#include "level/LevelState.h"
#include "level/PlayClip.h"
#include "level/RespawnScript.h"

namespace orbwander::test {
namespace {

using engine::GameObject;
using engine::Vector3;

// tests/data/pieces: a flat 12 x 5 field at height 1, start (1, 2); east of the start a pool
// (3, 2) and a post (6, 2), south of it a glowing tile (1, 4); a follower (7, 4) three tiles
// from its home (10, 4); a target (11, 0), an enemy (11, 4), a marker (0, 0), a chime (5, 0)
// and a piece "nothing" that has no template (8, 0).
const Vector3 kStart{1, 1.5f, 2};

class PiecesInPlay : public LevelPlayTest {
 protected:
  PiecesInPlay() {
    // The pieces' level with the game's own sounds, so that their clip names are checked too.
    const std::filesystem::path assets = DataFile("assets");
    std::filesystem::create_directories(assets / "levels");
    std::filesystem::copy_file(std::filesystem::path(ORBWANDER_TEST_DATA) / "pieces/levels/level1.xml",
                               assets / "levels/level1.xml");
    std::filesystem::create_directory_symlink(std::filesystem::path(ORBWANDER_ASSETS) / "sounds", assets / "sounds");
    engine::Resources::SetRoot(assets);
  }

  GameObject& Piece(const std::string& name) const {
    GameObject* found = world.Find(name);
    if (!found) throw std::logic_error("no piece " + name);
    return *found;
  }
};

TEST_F(PiecesInPlay, SpawnedPiecesFindTheMarbleAndTheLevelController) {
  Play(1);
  Frames(2);

  EXPECT_EQ(Piece("enemy").GetComponent<EnemyMarble>()->player.get(), &marble());
  EXPECT_EQ(Piece("respawn").GetComponent<RespawnScript>()->level.get(), &level());
  // Only the target and the follower are to be collected; the rest, and the piece without a
  // template, are not counted.
  EXPECT_EQ(gs().maxtarget, 2);
  for (const char* name : {"homeblue", "enemy", "respawn", "bumper", "splash", "chime", "MOVEObject"}) {
    EXPECT_NE(Piece(name).tag(), GameState::kTargetTag) << name;
  }
  EXPECT_EQ(world.Find("nothing"), nullptr);
  // The chime has sounded with the level's first frames, once.
  EXPECT_TRUE(Piece("chime").GetComponent<PlayClip>()->played());
  EXPECT_TRUE(Piece("chime").GetComponent<engine::AudioSource>()->isPlaying());
}

TEST_F(PiecesInPlay, FollowerNearItsHomeGoesInAndCountsAsCollected) {
  Play(1);
  ASSERT_TRUE(FramesUntil([&] { return gs().currenttarget == 1; }, 600));
  EXPECT_EQ(world.Find(LevelState::kFollowerType), nullptr);
  EXPECT_TRUE(Piece("homeblue").GetComponent<engine::AudioSource>()->isPlaying());
  EXPECT_EQ(gs().state, State::RUNNING);  // the target is still there
}

// A follower lost on the glowing tile or off the edge of the field is not collected: it starts
// over where it stood, and only its home counts it.
TEST_F(PiecesInPlay, LostFollowerGoesBackToItsStartAndOnlyItsHomeCountsIt) {
  struct Case {
    const char* name;
    Vector3 lostAt;
  };
  const Vector3 followerStart{7, 1.5f, 4};
  for (const Case& c : {Case{"on the glowing tile", {1, 1.5f, 4}}, Case{"off the edge", {6, -2, 7}}}) {
    SCOPED_TRACE(c.name);
    Play(1);
    Frames(2);
    engine::Ref<GameObject> follower(&Piece(LevelState::kFollowerType));
    follower->transform().SetPosition(c.lostAt);
    follower->GetComponent<engine::Rigidbody>()->SetVelocity(Vector3(0, -2, 0));
    ASSERT_TRUE(FramesUntil(
        [&] { return !follower || glm::distance(follower->transform().position(), followerStart) < 0.05f; }, 120));
    ASSERT_TRUE(follower) << "the lost follower was taken away";
    Frames(2);
    EXPECT_EQ(gs().currenttarget, 0);
    EXPECT_EQ(world.Find(LevelState::kFollowerType), follower.get());
    // From its start it rolls home, and that counts.
    ASSERT_TRUE(FramesUntil([&] { return gs().currenttarget == 1; }, 600));
    EXPECT_EQ(world.Find(LevelState::kFollowerType), nullptr);
  }
}

TEST_F(PiecesInPlay, PoolSplashesAndPostKnocksAsTheMarbleRollsThrough) {
  Play(1, "f2 key down RightArrow\n");
  engine::AudioSource* splash = Piece("splash").GetComponent<engine::AudioSource>();
  engine::AudioSource* knock = Piece("bumper").GetComponent<engine::AudioSource>();
  Frames(5);
  EXPECT_FALSE(splash->isPlaying());
  EXPECT_FALSE(knock->isPlaying());

  ASSERT_TRUE(FramesUntil([&] { return splash->isPlaying(); }, 120));
  EXPECT_LT(MarblePosition().x, 4.0f);
  ASSERT_TRUE(FramesUntil([&] { return knock->isPlaying(); }, 120));
  // The post stopped the marble in front of it.
  EXPECT_LT(MarblePosition().x, 6.0f);
}

TEST_F(PiecesInPlay, GlowingTileSendsTheMarbleBackToTheStart) {
  // Down the screen is south (+z): onto the glowing tile two tiles away, then let go.
  Play(1, "f2 key down UpArrow\nf30 key up UpArrow\n");
  ASSERT_TRUE(FramesUntil([&] { return level().respawning; }, 120));
  EXPECT_GT(MarblePosition().z, 3.0f);
  ASSERT_TRUE(FramesUntil([&] { return !level().respawning; }, 240));
  EXPECT_NEAR(glm::distance(MarblePosition(), kStart), 0.0f, 0.05f);
}

}  // namespace
}  // namespace orbwander::test
