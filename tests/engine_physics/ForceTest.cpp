/*
 * Checks how forces, gravity, drag, teleports and kinematic moves become motion, by running a
 * World in frames and reading the body's velocity and position. The expected numbers rest on a
 * frame of 0.02 s being one physics step. Forces come from three places, which differ in when they
 * take effect: inside the step through Pusher, between frames from the test itself, and per frame
 * through FramePusher. Each test builds its World before its bodies, which are created without
 * being handed one.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "TileSides.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"

using engine::GameObject;
using engine::Rigidbody;
using engine::Vector3;
using engine::World;

namespace {

// Pushes its body during the physics steps it is told to.
struct Pusher : engine::Component {
  void OnPhysicsStep() override {
    // Counts steps, not frames, and stays idle at 0. Each force gets its own AddForce call, so
    // that adding them up is left to the body.
    if (pushes > 0) {
      --pushes;
      for (const Vector3& f : forces) GetComponent<Rigidbody>()->AddForce(f);
    }
  }
  std::vector<Vector3> forces;
  int pushes = 0;
};

struct ForceCase {
  const char* name;
  float mass;
  std::vector<Vector3> forces;  // added in one step
  Vector3 expectedVelocity;     // sum / mass * 0.02
};

// GoogleTest finds this by its name and argument type, and so prints the case's name in messages
// instead of the struct's raw bytes.
void PrintTo(const ForceCase& c, std::ostream* out) { *out << c.name; }

class Force : public testing::TestWithParam<ForceCase> {};

TEST_P(Force, ForOneStepChangesVelocityByForceTimesStepOverMass) {
  const ForceCase& c = GetParam();
  World world;
  Rigidbody* body = physicstest::MakeMarble(Vector3(0, 10, 0));
  body->SetUseGravity(false);
  body->SetAngularDrag(0);
  body->SetMass(c.mass);
  auto* pusher = body->gameObject().AddComponent<Pusher>();
  pusher->forces = c.forces;
  pusher->pushes = 1;
  world.RunFrame(0.02);
  const Vector3 v = body->velocity();
  EXPECT_NEAR(v.x, c.expectedVelocity.x, 1e-5f);
  EXPECT_NEAR(v.y, c.expectedVelocity.y, 1e-5f);
  EXPECT_NEAR(v.z, c.expectedVelocity.z, 1e-5f);
  world.RunFrame(0.02);  // the force was cleared: the velocity stays
  EXPECT_NEAR(body->velocity().x, c.expectedVelocity.x, 1e-5f);
  // Two steps of 0.02 s at the full new velocity: the push already counts for the movement of its
  // own step.
  EXPECT_NEAR(body->transform().position().x, c.expectedVelocity.x * 0.04f, 1e-4f);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Physics, Force,
                         testing::Values(ForceCase{"unitMass", 1, {{50, 0, 0}}, {1, 0, 0}},
                                         ForceCase{"heavierBodyMovesLess", 4, {{50, 0, 0}}, {0.25f, 0, 0}},
                                         ForceCase{
                                             "forcesInOneStepAddUp", 2, {{10, 0, 5}, {30, 0, -15}}, {0.4f, 0, -0.1f}}),
                         [](const testing::TestParamInfo<ForceCase>& p) { return p.param.name; });

TEST(Physics, ForcesAddedOutsideTheStepWaitForTheNextStep) {
  World world;
  Rigidbody* body = physicstest::MakeMarble(Vector3(0, 10, 0));
  body->SetUseGravity(false);
  body->AddForce(Vector3(0, 0, 100));
  body->AddForce(Vector3(0, 0, 100));
  // Outside a step AddForce only stores the force. The next step spends both: 200 * 0.02 = 4 for a
  // marble of mass 1.
  EXPECT_EQ(body->velocity(), Vector3(0));
  world.RunFrame(0.02);
  EXPECT_NEAR(body->velocity().z, 4.0f, 1e-5f);
}

// Pushes its body in every frame, as a component that pushes per frame would.
struct FramePusher : engine::Component {
  void OnFrame() override { GetComponent<Rigidbody>()->AddForce(Vector3(0, 0, 100)); }
};

TEST(Physics, ForcesAddedWhileTimeStandsStillAreDropped) {
  World world;
  Rigidbody* body = physicstest::MakeMarble(Vector3(0, 10, 0));
  body->SetUseGravity(false);
  body->gameObject().AddComponent<FramePusher>();
  world.clock().SetTimeScale(0);
  // Were they kept, 600 pushes of 100 would leave 60000 pending, and the first step after the
  // pause would throw the body off at 1200 instead of 2.
  for (int i = 0; i < 600; ++i) world.RunFrame(1.0 / 60);  // ten seconds paused
  EXPECT_EQ(body->pendingForce(), Vector3(0));
  EXPECT_EQ(body->velocity(), Vector3(0));
  world.clock().SetTimeScale(1);
  world.RunFrame(0.02);  // the step spends nothing stored; this frame's push waits for the next
  EXPECT_NEAR(body->velocity().z, 0.0f, 1e-5f);
  world.RunFrame(0.02);
  EXPECT_NEAR(body->velocity().z, 2.0f, 1e-5f) << "one frame's push, not six hundred";
}

TEST(Physics, GravityPullsDownAtNineEightyOne) {
  World world;
  Rigidbody* body = physicstest::MakeMarble(Vector3(0, 100, 0));
  // Fifty steps make one second, so the speed equals the acceleration and the drop is half of it,
  // about 4.905. The looser margin on the position leaves room for a sum of steps to differ from
  // the formula.
  for (int i = 0; i < 50; ++i) world.RunFrame(0.02);
  EXPECT_NEAR(body->velocity().y, -9.81f, 1e-3f);
  EXPECT_NEAR(body->transform().position().y, 100 - 0.5f * 9.81f, 0.05f);
}

TEST(Physics, SettingThePositionTeleportsTheBodyAndKeepsItsVelocity) {
  World world;
  Rigidbody* body = physicstest::MakeMarble(Vector3(0, 10, 0));
  body->SetUseGravity(false);
  body->SetVelocity(Vector3(1, 0, 0));
  world.RunFrame(0.02);
  body->transform().SetPosition(Vector3(50, 5, 0));
  world.RunFrame(0.02);
  // The new place plus one step at speed 1: 50 + 0.02.
  EXPECT_NEAR(body->transform().position().x, 50.02f, 1e-4f);
  EXPECT_NEAR(body->transform().position().y, 5.0f, 1e-4f);
  EXPECT_NEAR(body->velocity().x, 1.0f, 1e-4f);
}

TEST(Physics, DragSlowsAndFrozenRotationStaysPut) {
  World world;
  Rigidbody* body = physicstest::MakeMarble(Vector3(0, 10, 0));
  body->SetUseGravity(false);
  body->SetDrag(1);
  // Set before the spin below, so even an angular velocity given directly must come to nothing.
  body->SetFreezeRotation(true);
  body->SetVelocity(Vector3(2, 0, 0));
  body->SetAngularVelocity(Vector3(0, 5, 0));
  // One second at drag 1. Slowing by a factor of 0.98 per step would give about 0.728 against the
  // exact 0.736, well within the margin.
  for (int i = 0; i < 50; ++i) world.RunFrame(0.02);
  // About 2 * e^-1 after one second.
  EXPECT_NEAR(body->velocity().x, 2 * 0.3679f, 0.02f);
  EXPECT_NEAR(glm::length(body->angularVelocity()), 0.0f, 1e-6f);
  EXPECT_EQ(body->transform().rotation(), engine::Quaternion(1, 0, 0, 0));
}

TEST(Physics, AKinematicBodyFollowsItsTransformAndPushesOthers) {
  World world;
  GameObject* paddle = GameObject::Create("Paddle");
  paddle->AddComponent<engine::BoxCollider>()->SetSize(Vector3(1, 2, 2));
  auto* kinematic = paddle->AddComponent<Rigidbody>();
  kinematic->SetIsKinematic(true);
  // The marble's radius is 0.5, so its near side is at 0.7, a gap of 0.2 from the paddle's face at
  // 0.5.
  Rigidbody* ball = physicstest::MakeMarble(Vector3(1.2f, 0, 0));
  ball->SetUseGravity(false);
  for (int i = 0; i < 25; ++i) {
    // Moves 0.04 a step, a speed of 2, and ends at 0.04 * 24 = 0.96. The face is then at 1.46, so
    // a ball that was pushed and not passed through has its centre near 1.96 or beyond.
    paddle->transform().SetPosition(Vector3(0.04f * static_cast<float>(i), 0, 0));
    world.RunFrame(0.02);
  }
  EXPECT_NEAR(paddle->transform().position().x, 0.96f, 1e-5f) << "nothing moves a kinematic body";
  EXPECT_GT(ball->transform().position().x, 1.9f) << "the paddle pushed the ball ahead of it";
}

}  // namespace
