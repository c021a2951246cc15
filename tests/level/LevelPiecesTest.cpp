/*
 * Puts single level pieces (followers, respawn volumes, targets, homes, enemies and sounds) into a
 * bare world and checks how each reacts. A test builds its objects with the small helpers below,
 * attaches the piece's script, runs whole frames, then reads back velocity, position, sound or
 * existence. Visitors are moved into a trigger by setting their position, so a reaction shows up a
 * frame or two later. Pieces that may be destroyed on the way are held by engine::Ref, which turns
 * empty when the object goes. The hooks in TargetHooks are shared state, so the test that sets
 * them also clears them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/GameState.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "level/EnemyMarble.h"
#include "level/Follows.h"
#include "level/Going.h"
#include "level/Home.h"
#include "level/PlayClip.h"
#include "level/RespawnScript.h"
#include "level/Splash.h"
#include "level/PlayerController.h"
#include "level/TargetHooks.h"
#include "level/TargetScript.h"
#include "support/Tones.h"
#include "support/WorldTest.h"

namespace orbwander::test {
namespace {

using engine::GameObject;
using engine::Vector3;

// The frame counts and expected speeds below are worked out from this value: 10 frames are 0.2 s
// of game time. Changing it means working them out again.
constexpr double kStep = 0.02;  // one physics step per frame

engine::AudioSource* AddSound(GameObject& object) {
  auto* sound = object.AddComponent<engine::AudioSource>();
  // The source gets a clip but is not started here, so a playing source later shows that the piece
  // under test started it.
  sound->clip = engine::test::QuietTone("tone");
  return sound;
}

// A ball with a body that floats (no gravity) at `at`.
GameObject* Ball(const std::string& name, const Vector3& at, bool gravity = false) {
  GameObject* ball = GameObject::Create(name);
  ball->transform().SetPosition(at);
  ball->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
  ball->AddComponent<engine::Rigidbody>()->SetUseGravity(gravity);
  return ball;
}

// A trigger ball of radius 1, without a body, at `at`.
GameObject* TriggerBall(const std::string& name, const Vector3& at) {
  GameObject* volume = GameObject::Create(name);
  volume->transform().SetPosition(at);
  auto* trigger = volume->AddComponent<engine::SphereCollider>();
  // A Ball has radius 0.5, so the two overlap once their centres are less than 1.5 apart; visitors
  // waiting 10 or 20 away are well outside.
  trigger->SetRadius(1.0f);
  trigger->SetIsTrigger(true);
  return volume;
}

// Passes the fixed step to WorldTest, so that the suites built on this fixture count time in the
// same frames.
class PiecesTest : public WorldTest {
 protected:
  PiecesTest() : WorldTest(kStep) {}
};

// ---- followers ----------------------------------------------------------------------------------

struct PullCase {
  const char* name;
  // Matters for the spelling too: the table uses both homeblue and HomeBlue for a follower named
  // blue.
  const char* homeName;  // "" = no home
  Vector3 home;
  Vector3 marble;
  float scale;  // the follower's size, which is its mass
  bool paused;
  Vector3 velocity;  // after one step: direction x 75 x 0.02 / mass x 0.02
};

// Each case places a home and a marble around a follower at the origin and checks the velocity it
// has after a single step.
class FollowerPull : public PiecesTest, public testing::WithParamInterface<PullCase> {};

TEST_P(FollowerPull, AfterOneStep) {
  const PullCase& c = GetParam();
  GameState* gs = GameState::Instance();
  if (c.paused) gs->state = State::PAUSE;  // time still runs in the first frame's step
  GameObject* follower = Ball("blue", Vector3(0));
  follower->transform().SetLocalScale(Vector3(c.scale));
  auto* follows = follower->AddComponent<Follows>();
  // The two limits bound the distance at which something pulls: at 3 the marble is in range, at
  // 0.5 it is too close and at 5 too far.
  follows->maxlimit = 4;
  follows->minlimit = 1;
  // Neither object is handed to the follower, which has to find them by name. Both exist before
  // the first frame runs.
  if (*c.homeName) GameObject::Create(c.homeName)->transform().SetPosition(c.home);
  GameObject::Create("Player")->transform().SetPosition(c.marble);
  Frames(1);
  const Vector3 v = follower->GetComponent<engine::Rigidbody>()->velocity();
  EXPECT_NEAR(v.x, c.velocity.x, 1e-4f);
  EXPECT_NEAR(v.y, c.velocity.y, 1e-4f);
  EXPECT_NEAR(v.z, c.velocity.z, 1e-4f);
  // The mass follows the scale, so a follower of size 2 has mass 2 and gains half the speed.
  EXPECT_FLOAT_EQ(follower->GetComponent<engine::Rigidbody>()->mass(), c.scale);
  EXPECT_FLOAT_EQ(follows->speed, Follows::kPlaySpeed);
}

// For mass 1 the pull gives 75 x 0.02 = 1.5, and 1.5 x 0.02 = 0.03 after the step; mass 2 gives
// 0.015. A home in range comes before the marble, and the marble pulls once the home is out of
// range, at 10. Without a home even a marble in range does not pull.
INSTANTIATE_TEST_SUITE_P(
    Pieces, FollowerPull,
    testing::Values(PullCase{"homeWinsOverTheMarble", "homeblue", {2, 0, 0}, {0, 0, 3}, 1, false, {0.03f, 0, 0}},
                    PullCase{"marbleInRange", "homeblue", {10, 0, 0}, {0, 0, 3}, 1, false, {0, 0, 0.03f}},
                    PullCase{"marbleTooClose", "homeblue", {10, 0, 0}, {0, 0, 0.5f}, 1, false, {0, 0, 0}},
                    PullCase{"bothOutOfRange", "homeblue", {10, 0, 0}, {0, 0, 5}, 1, false, {0, 0, 0}},
                    PullCase{"placedHomeName", "HomeBlue", {0, 0, -2}, {0, 0, 9}, 1, false, {0, 0, -0.03f}},
                    PullCase{"noHomeNoPull", "", {0, 0, 0}, {0, 0, 3}, 1, false, {0, 0, 0}},
                    PullCase{"heavierMovesLess", "homeblue", {2, 0, 0}, {0, 0, 9}, 2, false, {0.015f, 0, 0}},
                    PullCase{"paused", "homeblue", {2, 0, 0}, {0, 0, 3}, 1, true, {0, 0, 0}}),
    [](const testing::TestParamInfo<PullCase>& param) { return std::string(param.param.name); });

// ---- respawn volumes ----------------------------------------------------------------------------

struct VolumeCase {
  const char* name;
  const char* entering;
  bool follower;
  bool destroyed;
  // Looked at only if the piece still exists. When this and destroyed are both false, the piece
  // must stay where it fell.
  bool backAtStart;
};

// Drops a named piece, with or without the Follows script, into a trigger box and checks which of
// three outcomes follows: back to the start, left alone, or destroyed.
class RespawnVolume : public PiecesTest, public testing::WithParamInterface<VolumeCase> {};

TEST_P(RespawnVolume, TakesWhatFallsIn) {
  const VolumeCase& c = GetParam();
  GameObject* volume = GameObject::Create("volume");
  auto* box = volume->AddComponent<engine::BoxCollider>();
  box->SetSize(Vector3(10, 2, 10));
  box->SetIsTrigger(true);
  volume->AddComponent<RespawnScript>();

  const Vector3 start(0, 20, 0);
  GameObject* piece = Ball(c.entering, start);
  if (c.follower) piece->AddComponent<Follows>();
  engine::Ref<GameObject> ref(piece);
  Frames(1);  // the follower takes its start position
  piece->transform().SetPosition(Vector3(0, 0, 0));
  // The piece arrives with a falling speed, so a velocity of zero afterwards shows that the volume
  // reset it as well as the position.
  piece->GetComponent<engine::Rigidbody>()->SetVelocity(Vector3(0, -3, 0));
  Frames(2);

  // An empty reference means the piece was destroyed, so piece itself must not be used from here
  // on.
  EXPECT_EQ(!ref, c.destroyed);
  if (ref && c.backAtStart) {
    EXPECT_EQ(ref->transform().position(), start);
    EXPECT_EQ(ref->GetComponent<engine::Rigidbody>()->velocity(), Vector3(0));
  } else if (ref) {
    // Two frames at a speed of 3 move it only 0.12 down, so a piece left alone is still near the
    // origin, far from its start at height 20.
    EXPECT_LT(ref->transform().position().y, 1.0f);  // left where it fell
  }
}

INSTANTIATE_TEST_SUITE_P(Pieces, RespawnVolume,
                         testing::Values(VolumeCase{"followerBlueGoesBack", "Blue", true, false, true},
                                         VolumeCase{"blueWithoutFollowerStays", "Blue", false, false, false},
                                         // A spawned follower is named after its type, in lower case: it goes back
                                         // too, as only its home may take it.
                                         VolumeCase{"spawnedBlueGoesBack", "blue", true, false, true},
                                         VolumeCase{"anythingElseIsDestroyed", "rock", false, true, false}),
                         [](const testing::TestParamInfo<VolumeCase>& param) { return std::string(param.param.name); });

// ---- targets and homes --------------------------------------------------------------------------

struct EntryCase {
  const char* name;
  const char* entering;
  // For a target this means it is collected; for a home, that the visitor is destroyed.
  bool taken;
};

class TargetEntry : public PiecesTest, public testing::WithParamInterface<EntryCase> {};

// No level controller here: the target is still collected, with sound and shrinking.
TEST_P(TargetEntry, OnlyTheMarbleCollects) {
  const EntryCase& c = GetParam();
  GameObject* target = TriggerBall("tetrahedron", Vector3(0, 0, 0));
  engine::AudioSource* sound = AddSound(*target);
  auto* script = target->AddComponent<TargetScript>();
  // A collected target destroys itself, so its existence is checked through this reference instead
  // of the raw pointer.
  engine::Ref<GameObject> ref(target);
  GameObject* visitor = Ball(c.entering, Vector3(0, 10, 0));
  Frames(3);
  const engine::Quaternion before = target->transform().rotation();
  Frames(1);
  EXPECT_NE(target->transform().rotation(), before);  // spinning

  visitor->transform().SetPosition(Vector3(0, 0, 0));
  Frames(1);
  EXPECT_EQ(script->collected(), c.taken);
  EXPECT_EQ(sound->isPlaying(), c.taken);
  if (!c.taken) {
    // 20 frames are 0.4 s, twice the time a collected target takes to go, so a late removal would
    // show here too.
    Frames(20);
    EXPECT_TRUE(ref);
    return;
  }
  // Shrinks in x and z only, and goes after 0.2 s of game time.
  Frames(5);  // 0.1 s
  ASSERT_TRUE(ref);
  EXPECT_FLOAT_EQ(target->transform().localScale().y, 1.0f);
  EXPECT_LT(target->transform().localScale().x, 0.6f);
  EXPECT_FLOAT_EQ(target->transform().localScale().x, target->transform().localScale().z);
  // With the 5 frames above this makes 12 after the entry frame, or 0.24 s, which is past the 0.2
  // s limit.
  Frames(7);
  EXPECT_FALSE(ref);
}

INSTANTIATE_TEST_SUITE_P(Pieces, TargetEntry,
                         testing::Values(EntryCase{"marble", "Player", true},
                                         EntryCase{"nameCaseMatters", "player", false},
                                         EntryCase{"follower", "blue", false}),
                         [](const testing::TestParamInfo<EntryCase>& param) { return std::string(param.param.name); });

// What the layer above answers decides whether the marble halts, whoever enters.
TEST_F(PiecesTest, TargetEntryHaltsTheMarbleWhenAskedTo) {
  struct Case {
    const char* name;
    bool hookSet;
    bool answer;
    bool marbleEnters;
    // Follows the hook's answer and not the visitor: in answerYesOther the marble stops although a
    // follower entered and nothing was collected.
    bool halted;
  };
  const Case cases[] = {{"noHookMarble", false, false, true, false},  {"noHookOther", false, false, false, false},
                        {"answerNoMarble", true, false, true, false}, {"answerNoOther", true, false, false, false},
                        {"answerYesMarble", true, true, true, true},  {"answerYesOther", true, true, false, true}};
  // Clears the shared hooks however the test ends. The hook below refers to a local counter, so it
  // must not stay set for later tests.
  struct ResetHooks {
    ~ResetHooks() { TargetHooks::Current() = TargetHooks{}; }
  } reset;
  int asked = 0;
  float x = 0;
  for (const Case& c : cases) {
    x += 10;  // each case in a place of its own
    // Cleared in each round, so that a case without a hook does not inherit the one from the case
    // before.
    TargetHooks::Current() = TargetHooks{};
    if (c.hookSet) {
      TargetHooks::Current().stopMarbleOnEntry = [&asked, answer = c.answer] {
        ++asked;
        return answer;
      };
    }
    GameObject* target = TriggerBall("tetrahedron", Vector3(x, 0, 0));
    auto* script = target->AddComponent<TargetScript>();
    GameObject* marble = Ball("Player", Vector3(x, 0, 20));
    marble->AddComponent<PlayerController>();
    // When the marble is not the one to enter, it waits at z 20 while a second ball goes in from
    // the other side.
    GameObject* visitor = c.marbleEnters ? marble : Ball("blue", Vector3(x, 0, -20));
    Frames(2);
    // Reset after the settling frames, so that only questions asked during the entry frame are
    // counted.
    asked = 0;
    auto* body = marble->GetComponent<engine::Rigidbody>();
    visitor->transform().SetPosition(Vector3(x, 0, 0));
    // The marble is given both movement and spin, since a body already at rest would look halted
    // in every case.
    body->SetVelocity(Vector3(0, 0, 0.5f));
    body->SetAngularVelocity(Vector3(1, 0, 0));
    Frames(1);
    EXPECT_EQ(script->collected(), c.marbleEnters) << c.name;
    EXPECT_EQ(body->velocity() == Vector3(0) && body->angularVelocity() == Vector3(0), c.halted) << c.name;
    // A hook is asked exactly once per entry, by a follower as well as by the marble.
    EXPECT_EQ(asked, c.hookSet ? 1 : 0) << c.name;
    // Only one frame has passed since the entry, so even a collected target is still there to be
    // destroyed.
    engine::DestroyImmediate(target);
    engine::DestroyImmediate(marble);
    // In the marble cases both pointers name the same object, which must be destroyed only once.
    if (visitor != marble) engine::DestroyImmediate(visitor);
  }
}

// A home destroys a visitor whose name equals its own name field, matched with case, and plays its
// sound; others pass through unharmed.
class HomeEntry : public PiecesTest, public testing::WithParamInterface<EntryCase> {};

TEST_P(HomeEntry, SwallowsItsOwnKind) {
  const EntryCase& c = GetParam();
  GameObject* homeObject = TriggerBall("homeblue", Vector3(0, 0, 0));
  // The home colours this renderer, which is checked after the first frame.
  homeObject->AddComponent<engine::MeshRenderer>();
  engine::AudioSource* sound = AddSound(*homeObject);
  homeObject->AddComponent<Home>()->name = "blue";
  // Held by reference because a home that accepts the visitor destroys it.
  engine::Ref<GameObject> visitor(Ball(c.entering, Vector3(0, 10, 0)));
  Frames(1);
  EXPECT_EQ(homeObject->GetComponent<engine::MeshRenderer>()->material().color, Home::kColor);
  visitor->transform().SetPosition(Vector3(0, 0, 0));
  Frames(2);
  EXPECT_EQ(!visitor, c.taken);
  EXPECT_EQ(sound->isPlaying(), c.taken);
}

INSTANTIATE_TEST_SUITE_P(Pieces, HomeEntry,
                         testing::Values(EntryCase{"itsKind", "blue", true}, EntryCase{"otherCase", "Blue", false},
                                         EntryCase{"marble", "Player", false}),
                         [](const testing::TestParamInfo<EntryCase>& param) { return std::string(param.param.name); });

// ---- enemies and sounds -------------------------------------------------------------------------

TEST_F(PiecesTest, EnemyChasesTheMarbleOnlyWithinItsRange) {
  // The marble is a plain object without collider or body, as the chase needs only its position.
  GameObject* marble = GameObject::Create("Player");
  marble->transform().SetPosition(Vector3(3, 0, 0));
  GameObject* enemyObject = Ball("enemy", Vector3(0));
  auto* enemy = enemyObject->AddComponent<EnemyMarble>();
  enemy->player = marble;
  // The marble stands 3 away, inside this range, and is later moved to 50, outside it.
  enemy->limit = 5;
  auto* body = enemyObject->GetComponent<engine::Rigidbody>();
  Frames(2);
  EXPECT_GT(body->velocity().x, 0.0f);
  EXPECT_NEAR(body->velocity().z, 0.0f, 1e-5f);

  // Out of range: no more pushes, and no spin.
  marble->transform().SetPosition(Vector3(0, 0, 50));
  Frames(1);
  // Taken after one frame out of range. From here the speed must stay exactly the same, while the
  // spin set next must be cleared within a frame.
  const Vector3 coasting = body->velocity();
  body->SetAngularVelocity(Vector3(1, 2, 3));
  Frames(1);
  EXPECT_EQ(body->angularVelocity(), Vector3(0));
  EXPECT_EQ(body->velocity(), coasting);
}

TEST_F(PiecesTest, CollisionSoundPlaysOnlyForItsObject) {
  // Both rounds have the same ball landing on the same floor; only the name the script listens for
  // differs.
  for (const char* other : {"floor", "wall"}) {
    GameObject* floor = GameObject::Create("floor");
    floor->transform().SetPosition(Vector3(0, -1, 0));
    floor->AddComponent<engine::BoxCollider>()->SetSize(Vector3(10, 1, 10));
    // The floor's top is at -0.5 and the ball's underside at -0.3, so with gravity on it falls 0.2
    // and lands well within the 30 frames.
    GameObject* ball = Ball("ball", Vector3(0, 0.2f, 0), true);
    engine::AudioSource* sound = AddSound(*ball);
    // Set below full, so that the change to 1 shows the script raises the volume when it plays,
    // and leaves it alone otherwise.
    sound->volume = 0.3f;
    ball->AddComponent<Going>()->othername = other;
    Frames(30);
    const bool expected = std::string(other) == "floor";
    EXPECT_EQ(sound->isPlaying(), expected) << other;
    EXPECT_FLOAT_EQ(sound->volume, expected ? 1.0f : 0.3f) << other;
    engine::DestroyImmediate(floor);
    engine::DestroyImmediate(ball);
  }
}

TEST_F(PiecesTest, SplashPlaysForAnythingEntering) {
  GameObject* pool = TriggerBall("pool", Vector3(0, 0, 0));
  engine::AudioSource* sound = AddSound(*pool);
  sound->volume = 0.2f;
  pool->AddComponent<Splash>()->clip = sound;
  // The name stands for nothing special, as the pool reacts to whatever enters.
  GameObject* stone = Ball("stone", Vector3(0, 10, 0));
  Frames(1);
  EXPECT_FALSE(sound->isPlaying());
  stone->transform().SetPosition(Vector3(0));
  Frames(1);
  EXPECT_TRUE(sound->isPlaying());
  EXPECT_FLOAT_EQ(sound->volume, 1.0f);
}

TEST_F(PiecesTest, CanvasSoundPlaysOnceInItsLife) {
  GameObject* panel = GameObject::Create("panel");
  auto* canvas = panel->AddComponent<engine::Canvas>();
  // Hidden before the first frame, so that the sound has to wait for the canvas to be shown.
  canvas->enabled = false;
  engine::AudioSource* sound = AddSound(*panel);
  auto* clip = panel->AddComponent<PlayClip>();
  Frames(2);
  EXPECT_FALSE(sound->isPlaying());
  canvas->enabled = true;
  Frames(1);
  EXPECT_TRUE(clip->played());
  EXPECT_TRUE(sound->isPlaying());
  // Stopped by hand, so that a second start would be noticed when the canvas is shown again.
  sound->Stop();
  canvas->enabled = false;
  // A frame runs in each state, giving the script the chance to see the canvas go and come back.
  Frames(1);
  canvas->enabled = true;
  Frames(1);
  EXPECT_FALSE(sound->isPlaying());
}

}  // namespace
}  // namespace orbwander::test
