#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TileSides.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/SphereCollider.h"

using engine::BoxCollider;
using engine::Collider;
using engine::GameObject;
using engine::Vector3;
using engine::World;
using physicstest::MakeFlatTile;
using physicstest::MakeMarble;

namespace {

// Writes down every entry it hears as "trigger:<other>" or "collision:<other>".
struct Listener : engine::Component {
  explicit Listener(std::vector<std::string>& journal) : log(&journal) {}
  void OnTriggerEnter(Collider& other) override { log->push_back("trigger:" + other.gameObject().name()); }
  void OnCollisionEnter(const engine::Collision& c) override {
    log->push_back("collision:" + c.gameObject->name());
    lastNormal = c.normal;
  }
  std::vector<std::string>* log;
  Vector3 lastNormal{0};
};

GameObject* MakeVolume(const std::string& name, const Vector3& at, const Vector3& size) {
  GameObject* volume = GameObject::Create(name);
  volume->transform().SetPosition(at);
  auto* box = volume->AddComponent<BoxCollider>();
  box->SetSize(size);
  box->SetIsTrigger(true);
  return volume;
}

void Simulate(World& world, int steps) {
  for (int i = 0; i < steps; ++i) world.RunFrame(0.02);
}

TEST(Triggers, ReportOneEntryPerEntryToBothObjectsNamingTheOther) {
  World world;
  std::vector<std::string> volumeLog;
  std::vector<std::string> marbleLog;
  GameObject* volume = MakeVolume("Respawn", Vector3(0, 0, 0), Vector3(4, 1, 4));
  volume->AddComponent<Listener>(volumeLog);
  volume->AddComponent<Listener>(volumeLog);  // every component of the object hears it
  engine::Rigidbody* marble = MakeMarble(Vector3(0, 3, 0));
  marble->gameObject().AddComponent<Listener>(marbleLog);

  Simulate(world, 60);  // falls through the volume and on
  EXPECT_EQ(volumeLog, (std::vector<std::string>{"trigger:Player", "trigger:Player"}));
  EXPECT_EQ(marbleLog, (std::vector<std::string>{"trigger:Respawn"}));
  ASSERT_LT(marble->transform().position().y, -1.0f) << "a trigger has no contact response";

  // Back above it: a second entry is reported again, once.
  marble->transform().SetPosition(Vector3(0, 3, 0));
  marble->SetVelocity(Vector3(0));
  Simulate(world, 60);
  EXPECT_EQ(marbleLog, (std::vector<std::string>{"trigger:Respawn", "trigger:Respawn"}));
}

TEST(Triggers, AMarbleRestingInsideATriggerIsReportedOnce) {
  World world;
  std::vector<std::string> log;
  MakeFlatTile(0, 0, 0);
  MakeVolume("Target", Vector3(0, 0.5f, 0), Vector3(1, 1, 1))->AddComponent<Listener>(log);
  MakeMarble(Vector3(0, 0.5f, 0));
  Simulate(world, 50);
  EXPECT_EQ(log, (std::vector<std::string>{"trigger:Player"}));
}

TEST(Triggers, StaticObjectsOverlappingEachOtherReportNothing) {
  World world;
  std::vector<std::string> log;
  GameObject* side = MakeFlatTile(0, 0, 0);
  side->AddComponent<Listener>(log);
  MakeVolume("Respawn", Vector3(0, 0, 0), Vector3(3, 3, 3))->AddComponent<Listener>(log);
  MakeVolume("Other", Vector3(0.5f, 0, 0), Vector3(3, 3, 3))->AddComponent<Listener>(log);
  GameObject* box = GameObject::Create("Box");
  box->AddComponent<BoxCollider>();
  box->AddComponent<Listener>(log);
  Simulate(world, 20);
  box->transform().SetPosition(Vector3(0.2f, 0.1f, 0));  // moved by code: still static
  Simulate(world, 20);
  EXPECT_TRUE(log.empty()) << log.front();
}

TEST(Collisions, BeginOncePerContactWithTheSideThatWasTouched) {
  World world;
  std::vector<std::string> marbleLog;
  std::vector<std::string> floorLog;
  MakeFlatTile(0, 0, 0)->AddComponent<Listener>(floorLog);
  MakeFlatTile(1, 0, 0);
  engine::Rigidbody* marble = MakeMarble(Vector3(0, 1.5f, 0));
  auto* listener = marble->gameObject().AddComponent<Listener>(marbleLog);
  Simulate(world, 50);  // lands and rests: one entry, not one per step
  EXPECT_EQ(marbleLog, (std::vector<std::string>{"collision:UP"}));
  EXPECT_EQ(floorLog, (std::vector<std::string>{"collision:Player"}));
  EXPECT_NEAR(listener->lastNormal.y, 1.0f, 1e-3f) << "the normal points from the floor to the marble";

  marble->SetVelocity(Vector3(3, 0, 0));  // rolls onto the second tile
  Simulate(world, 25);
  EXPECT_EQ(marbleLog.size(), 2u);
  EXPECT_EQ(floorLog.size(), 1u);
}

// A handler that destroys the object that entered, and one that destroys its own object.
struct Destroyer : engine::Component {
  explicit Destroyer(bool destroyOther) : other(destroyOther) {}
  void OnTriggerEnter(Collider& c) override {
    ++calls;
    if (other) {
      engine::DestroyImmediate(&c.gameObject());
    } else {
      engine::DestroyImmediate(&gameObject());
    }
  }
  bool other;
  int calls = 0;
};

TEST(Triggers, HandlersMayDestroyEitherObject) {
  struct Case {
    bool destroyOther;
  };
  for (const Case c : {Case{true}, Case{false}}) {
    SCOPED_TRACE(c.destroyOther ? "destroys the marble" : "destroys itself");
    World world;
    engine::LogCapture log;
    std::vector<std::string> after;
    std::vector<std::string> marbleLog;
    GameObject* volume = MakeVolume("Home", Vector3(0), Vector3(2, 2, 2));
    engine::Ref<Destroyer> destroyer = volume->AddComponent<Destroyer>(c.destroyOther);
    volume->AddComponent<Listener>(after);  // comes after the destroyer
    engine::Ref<GameObject> marble = &MakeMarble(Vector3(0, 0.2f, 0))->gameObject();
    marble->AddComponent<Listener>(marbleLog);
    engine::Ref<GameObject> home = volume;
    Simulate(world, 10);
    if (c.destroyOther) {
      EXPECT_FALSE(marble);
      ASSERT_TRUE(home);
      EXPECT_EQ(destroyer->calls, 1);
    } else {
      EXPECT_FALSE(home);
      ASSERT_TRUE(marble);
    }
    EXPECT_TRUE(after.empty()) << "nobody hears about an object already gone";
    EXPECT_LE(marbleLog.size(), 1u) << "the marble may have heard first, but only once";
    EXPECT_FALSE(log.Contains("failed")) << log.text();
    Simulate(world, 10);  // and the world goes on without it
  }
}

TEST(Triggers, ADisabledOrInactiveTriggerHearsNothingUntilBack) {
  World world;
  std::vector<std::string> log;
  GameObject* volume = MakeVolume("Splash", Vector3(0), Vector3(2, 2, 2));
  volume->AddComponent<Listener>(log);
  auto* box = volume->GetComponent<BoxCollider>();
  engine::Rigidbody* marble = MakeMarble(Vector3(0));
  marble->SetUseGravity(false);

  box->enabled = false;
  Simulate(world, 5);
  volume->SetActive(false);
  box->enabled = true;
  Simulate(world, 5);
  EXPECT_TRUE(log.empty());
  volume->SetActive(true);
  Simulate(world, 5);
  EXPECT_EQ(log, (std::vector<std::string>{"trigger:Player"}));
}

// A body's trigger moves with it and hears what it overlaps; the body's own solid collider
// never sets off its own trigger.
TEST(Triggers, ATriggerOnABodyMovesWithItAndHearsStaticColliders) {
  World world;
  std::vector<std::string> log;
  MakeFlatTile(0, 0, 0);
  MakeVolume("Zone", Vector3(0, 3, 0), Vector3(1, 0.2f, 1));  // a static trigger: never hears a trigger
  GameObject* ball = GameObject::Create("Ball");
  ball->transform().SetPosition(Vector3(0, 5, 0));
  ball->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
  auto* sensor = ball->AddComponent<BoxCollider>();
  sensor->SetSize(Vector3(1.2f, 1.2f, 1.2f));
  sensor->SetIsTrigger(true);
  ball->AddComponent<engine::Rigidbody>();
  ball->AddComponent<Listener>(log);
  Simulate(world, 100);
  EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.01f) << "the solid sphere rests on the floor";
  EXPECT_EQ(sensor->attachedRigidbody(), ball->GetComponent<engine::Rigidbody>());
  // Entries count per pair of colliders: the sphere and the sensor each pass the zone once. The
  // sensor reaches the floor before the sphere does, and the sphere lands once, without a bounce.
  auto count = [&log](const std::string& entry) { return std::count(log.begin(), log.end(), entry); };
  EXPECT_EQ(count("trigger:Zone"), 2);
  EXPECT_EQ(count("trigger:UP"), 1);
  EXPECT_EQ(count("collision:UP"), 1);
  EXPECT_LT(std::find(log.begin(), log.end(), "trigger:UP"), std::find(log.begin(), log.end(), "collision:UP"));
}

TEST(Bodies, CollidersJoinABodyAddedLaterAndTurnStaticWhenItGoes) {
  World world;
  MakeFlatTile(0, 0, 0);
  GameObject* ball = GameObject::Create("Ball");
  ball->transform().SetPosition(Vector3(0, 3, 0));
  auto* body = ball->AddComponent<engine::Rigidbody>();
  ball->AddComponent<engine::SphereCollider>();  // after the body: still part of it
  Simulate(world, 100);
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.01f);

  ball->RemoveComponent(body);  // now a static sphere: a falling marble lands on it
  engine::Rigidbody* marble = MakeMarble(Vector3(0.05f, 3, 0), 0.25f);
  Simulate(world, 30);
  EXPECT_GT(marble->transform().position().y, 1.0f);
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.01f) << "a static collider does not move";
}

}  // namespace
