#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>

#include "TileSides.h"
#include "engine/core/World.h"

using engine::GameObject;
using engine::Vector3;
using engine::World;
using physicstest::MakeFlatTile;
using physicstest::MakeMarble;
using physicstest::MakeQuadSide;
using physicstest::MakeTileTop;

namespace {

// What a marble did over a run.
struct Track {
  float maxUpSpeed = 0;     // largest upward vertical speed after settling
  float maxHeight = -1e9f;  // highest centre after settling
  Vector3 end{0};
  float endSpeed = 0;
  float minX = 1e9f;
  float maxX = -1e9f;
};

struct MarbleCase {
  const char* name;
  std::function<void()> build;
  Vector3 start;
  Vector3 velocity;
  float seconds;
  std::function<void(const Track&)> expect;
};

void PrintTo(const MarbleCase& c, std::ostream* out) { *out << c.name; }

class Marble : public testing::TestWithParam<MarbleCase> {};

// A row of separate flat tile tops along +x at height 0, from x = 0 to x = count - 1.
void FlatRow(int count) {
  for (int x = 0; x < count; ++x) MakeFlatTile(x, 0, 0);
}

TEST_P(Marble, OnTileSides) {
  const MarbleCase& c = GetParam();
  World world;
  c.build();
  engine::Rigidbody* marble = MakeMarble(c.start);
  marble->SetVelocity(c.velocity);
  marble->SetAngularVelocity(Vector3(c.velocity.z, 0, -c.velocity.x) / 0.5f);  // already rolling
  Track track;
  const int steps = static_cast<int>(std::lround(c.seconds / 0.02f));
  for (int i = 0; i < steps; ++i) {
    world.RunFrame(0.02);
    const Vector3 p = marble->transform().position();
    const Vector3 v = marble->velocity();
    track.minX = std::min(track.minX, p.x);
    track.maxX = std::max(track.maxX, p.x);
    if (i >= 5) {  // the first steps settle the contact
      track.maxUpSpeed = std::max(track.maxUpSpeed, v.y);
      track.maxHeight = std::max(track.maxHeight, p.y);
    }
  }
  track.end = marble->transform().position();
  track.endSpeed = marble->speed();
  c.expect(track);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, Marble,
    testing::Values(
        // 40 separate tiles; at 8 units per second the marble crosses more than 20 seams.
        MarbleCase{"overSeamsOnAFlatFloorItDoesNotHop", [] { FlatRow(40); }, Vector3(0, 0.5f, 0), Vector3(8, 0, 0),
                   3.0f,
                   [](const Track& run) {
                     EXPECT_GT(run.end.x, 20.5f) << "it crossed at least 20 seams";
                     EXPECT_LT(run.maxUpSpeed, 0.05f);
                     EXPECT_LT(run.maxHeight, 0.51f);
                     EXPECT_NEAR(run.end.y, 0.5f, 0.01f);
                   }},
        // Diagonally over a 16 x 16 patch: through the corners where four separate tiles meet.
        MarbleCase{"diagonallyOverTileCornersItDoesNotHop",
                   [] {
                     for (int x = 0; x < 16; ++x) {
                       for (int z = 0; z < 16; ++z) MakeFlatTile(x, z, 0);
                     }
                   },
                   Vector3(0, 0.5f, 0), Vector3(5, 0, 5), 2.0f,
                   [](const Track& run) {
                     EXPECT_GT(run.end.x, 8.5f);
                     EXPECT_NEAR(run.end.x, run.end.z, 0.05f) << "it kept its line";
                     EXPECT_LT(run.maxUpSpeed, 0.05f);
                     EXPECT_LT(run.maxHeight, 0.51f);
                   }},
        // The floor ends at x = 4.5 with nothing beyond: the marble must fall off.
        MarbleCase{"offARealLedgeItDrops", [] { FlatRow(5); }, Vector3(0, 0.5f, 0), Vector3(3, 0, 0), 2.5f,
                   [](const Track& run) {
                     EXPECT_GT(run.end.x, 4.5f);
                     EXPECT_LT(run.end.y, -2.0f);
                   }},
        // A ramp of separate tiles falling 0.5 per tile (about 26.6 degrees), then flat floor.
        MarbleCase{"downASlopeItSpeedsUp",
                   [] {
                     for (int x = 0; x < 8; ++x) {
                       const float high = -0.5f * static_cast<float>(x);
                       MakeTileTop(x, 0, high + 0.25f, high - 0.25f, high - 0.25f, high + 0.25f);
                     }
                   },
                   Vector3(0, 0.62f, 0), Vector3(0), 1.0f,
                   [](const Track& run) {
                     // Rolling without slipping: a = 5/7 g sin(26.6 deg) = 3.13; after 1 s about 3.1.
                     EXPECT_GT(run.endSpeed, 2.5f);
                     EXPECT_LT(run.endSpeed, 3.6f);
                     EXPECT_GT(run.end.x, 1.0f);
                     EXPECT_LT(run.end.y, 0.0f);
                   }},
        // A zero-thickness wall at x = 3 built of two separate quads; the marble hits it at 10 u/s.
        MarbleCase{"intoAWallAtTenUnitsASecondItDoesNotTunnel",
                   [] {
                     FlatRow(8);
                     MakeQuadSide("WEST", Vector3(3, 0, -1), Vector3(3, 1, -1), Vector3(3, 1, 0), Vector3(3, 0, 0));
                     MakeQuadSide("WEST", Vector3(3, 0, 0), Vector3(3, 1, 0), Vector3(3, 1, 1), Vector3(3, 0, 1));
                   },
                   Vector3(0, 0.5f, 0), Vector3(10, 0, 0), 1.0f,
                   [](const Track& run) {
                     EXPECT_LT(run.maxX, 2.55f) << "the marble went into or through the wall";
                     EXPECT_LT(run.end.x, 2.55f);
                   }}),
    [](const testing::TestParamInfo<MarbleCase>& p) { return p.param.name; });

// The marble falls from 5 units onto the corner where four tiles meet: it lands without bouncing
// (nothing is springy) and stays put.
TEST(Physics, MarbleDroppedOnAFourTileCornerComesToRestWithoutBouncing) {
  World world;
  for (int x = 0; x < 2; ++x) {
    for (int z = 0; z < 2; ++z) MakeFlatTile(x, z, 0);
  }
  engine::Rigidbody* marble = MakeMarble(Vector3(0.5f, 5.5f, 0.5f));
  float maxUpSpeed = 0;
  for (int i = 0; i < 100; ++i) {
    world.RunFrame(0.02);
    maxUpSpeed = std::max(maxUpSpeed, marble->velocity().y);
  }
  EXPECT_LT(maxUpSpeed, 0.05f);
  const Vector3 p = marble->transform().position();
  EXPECT_NEAR(p.y, 0.5f, 0.01f);
  EXPECT_NEAR(p.x, 0.5f, 0.01f);
  EXPECT_NEAR(p.z, 0.5f, 0.01f);
  EXPECT_LT(marble->speed(), 0.01f);
}

// The map redraws sides while the marble is on them: a removed side lets it fall, a side rebuilt
// higher in place lifts it.
TEST(Physics, TheMarbleFeelsSidesRebuiltOrRemovedUnderIt) {
  World world;
  GameObject* left = MakeFlatTile(0, 0, 0);
  MakeFlatTile(5, 0, 0);
  engine::Rigidbody* marble = MakeMarble(Vector3(5, 0.5f, 0));
  engine::Rigidbody* other = MakeMarble(Vector3(0, 0.5f, 0), 0.5f, "Other");
  for (int i = 0; i < 10; ++i) world.RunFrame(0.02);

  auto mesh = left->GetComponent<engine::MeshCollider>()->mesh();
  std::vector<Vector3> raised = mesh->vertices();
  for (Vector3& v : raised) v.y += 0.3f;
  mesh->SetVertices(raised);
  engine::DestroyImmediate(GameObject::Find("5,0"));
  for (int i = 0; i < 50; ++i) world.RunFrame(0.02);
  EXPECT_LT(marble->transform().position().y, -3.0f);
  EXPECT_NEAR(other->transform().position().y, 0.8f, 0.02f);
}

// Continuous collision: a ball of radius 0.1 at 150 units per second moves 0.75 per substep, more
// than its own size, and must still stop at a zero-thickness wall.
TEST(Physics, ASmallFastBallDoesNotTunnelThroughAThinWall) {
  World world;
  MakeQuadSide("WEST", Vector3(3, -1, -1), Vector3(3, 1, -1), Vector3(3, 1, 1), Vector3(3, -1, 1));
  engine::Rigidbody* ball = MakeMarble(Vector3(0, 0, 0), 0.1f, "Ball");
  ball->SetUseGravity(false);
  ball->SetVelocity(Vector3(150, 0, 0));
  float maxX = 0;
  for (int i = 0; i < 25; ++i) {
    world.RunFrame(0.02);
    maxX = std::max(maxX, ball->transform().position().x);
  }
  EXPECT_LT(maxX, 3.0f);
}

}  // namespace
