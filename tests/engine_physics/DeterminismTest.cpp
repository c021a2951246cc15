#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "TileSides.h"
#include "engine/core/World.h"

// The same scene from the same input must give the same marble, to the bit: a marble pushed
// across a few tiles, down a ramp and into a wall. A change to the engine that alters the
// simulation shows here at once, where the solve runs would show it only as a lost level.

using engine::GameObject;
using engine::Rigidbody;
using engine::Vector3;
using engine::World;

namespace {

constexpr int kSteps = 300;
constexpr int kCheckpointEvery = 50;

// The marble's state hashed after every step (FNV-1a over the float bit patterns), read at
// each checkpoint, so a difference tells roughly where the run parted.
// When a change to the simulation is meant (tuning, a Bullet upgrade), run
//   build/tests/engine_physics/engine_physics_tests --gtest_filter='Determinism.*'
// and paste the values its failure prints here.
constexpr std::uint64_t kExpected[kSteps / kCheckpointEvery] = {
    0x5f085f25238b4cfbull, 0xaccce8cd4ce366a2ull, 0xc94e1f8825d05159ull,
    0x2fc7ff6fde2d76daull, 0x0d80c932595405c8ull, 0x8ea20c6cc37da397ull,
};

// A fixed push per span of physics steps, as a player's input gives (a force added each step).
struct Push {
  int untilStep;
  Vector3 force;
};
const std::vector<Push> kPushes{
    {60, Vector3(10, 0, 2)},     // along the high floor, drifting across the row seams
    {165, Vector3(10, 0, -2)},   // down the ramp and over the low floor into the wall
    {215, Vector3(0, 0, 6)},     // along the wall
    {255, Vector3(-10, 0, 0)},   // back from it
    {kSteps, Vector3(0, 0, 0)},  // rolling out
};

struct FixedInput : engine::Component {
  void OnPhysicsStep() override {
    const auto push = std::find_if(kPushes.begin(), kPushes.end(), [&](const Push& p) { return step < p.untilStep; });
    if (push != kPushes.end()) GetComponent<Rigidbody>()->AddForce(push->force);
    ++step;
  }
  int step = 0;
};

// Along +x: a high floor (x 0..2, top 1.5), a ramp down 0.5 a tile (x 3..5), a low floor
// (x 6..9, top 0) ending in a wall at x = 9.5; five rows deep (z -2..2), every tile separate.
void BuildCourse() {
  for (int z = -2; z <= 2; ++z) {
    for (int x = 0; x <= 2; ++x) physicstest::MakeFlatTile(x, z, 1.5f);
    for (int x = 3; x <= 5; ++x) {
      const float west = 1.5f - 0.5f * static_cast<float>(x - 3);
      physicstest::MakeTileTop(x, z, west, west - 0.5f, west - 0.5f, west);
    }
    for (int x = 6; x <= 9; ++x) physicstest::MakeFlatTile(x, z, 0);
    const float n = static_cast<float>(z) - 0.5f, s = static_cast<float>(z) + 0.5f;
    physicstest::MakeQuadSide("WEST", Vector3(9.5f, 0, n), Vector3(9.5f, 1, n), Vector3(9.5f, 1, s),
                              Vector3(9.5f, 0, s));
  }
}

class StateHash {
 public:
  void Add(float value) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
      hash_ ^= (bits >> shift) & 0xffu;
      hash_ *= 0x100000001b3ull;
    }
  }
  void Add(const Vector3& v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

struct CourseRun {
  std::vector<std::uint64_t> checkpoints;
  float settledHeight = 0;  // after the first steps
  float highest = -1e9f, lowest = 1e9f, furthestX = -1e9f;
  float wallwardSpeed = 0;  // the largest speed towards the wall just before it
  Vector3 end{0};
};

CourseRun RunCourse() {
  World world;
  BuildCourse();
  Rigidbody* marble = physicstest::MakeMarble(Vector3(0.5f, 2.0f, 0));
  marble->SetDrag(2.5f);  // the game's marble
  marble->SetAngularDrag(2.5f);
  marble->gameObject().AddComponent<FixedInput>();
  CourseRun run;
  StateHash hash;
  for (int step = 1; step <= kSteps; ++step) {
    world.RunFrame(0.02);
    const engine::Transform& t = marble->transform();
    const engine::Quaternion q = t.rotation();
    hash.Add(t.position());
    hash.Add(q.x);
    hash.Add(q.y);
    hash.Add(q.z);
    hash.Add(q.w);
    hash.Add(marble->velocity());
    hash.Add(marble->angularVelocity());
    if (step % kCheckpointEvery == 0) run.checkpoints.push_back(hash.value());
    run.highest = std::max(run.highest, t.position().y);
    run.lowest = std::min(run.lowest, t.position().y);
    run.furthestX = std::max(run.furthestX, t.position().x);
    if (step == 10) run.settledHeight = t.position().y;
    if (t.position().x > 8.5f) run.wallwardSpeed = std::max(run.wallwardSpeed, marble->velocity().x);
  }
  run.end = marble->transform().position();
  return run;
}

std::string Table(const std::vector<std::uint64_t>& values) {
  std::string text;
  char line[32];
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::snprintf(line, sizeof line, "0x%016llxull,%s", static_cast<unsigned long long>(values[i]),
                  i % 3 == 2 ? "\n" : " ");
    text += line;
  }
  return text;
}

// The hash is only worth as much as the scene: the marble must roll the whole course.
TEST(Determinism, TheMarbleRunsTheWholeCourse) {
  const CourseRun run = RunCourse();
  EXPECT_NEAR(run.settledHeight, 2.0f, 0.005f) << "it starts rolling on the high floor";
  EXPECT_LT(run.highest, 2.1f) << "it does not jump off the ramp's crest";
  EXPECT_NEAR(run.lowest, 0.5f, 0.02f) << "it reaches the low floor and stays on it";
  EXPECT_GT(run.furthestX, 8.95f) << "it reaches the wall";
  EXPECT_LT(run.furthestX, 9.02f) << "and does not pass it";
  EXPECT_GT(run.wallwardSpeed, 2.0f) << "it hits the wall rolling";
  EXPECT_LT(run.end.x, 8.5f) << "it is pushed back from the wall";
  EXPECT_GT(run.end.x, 6.0f) << "onto the low floor";
}

TEST(Determinism, TheSameInputGivesTheSameMarbleToTheBit) {
  const CourseRun first = RunCourse();
  const std::vector<std::uint64_t> expected(std::begin(kExpected), std::end(kExpected));
  const auto parted = std::mismatch(first.checkpoints.begin(), first.checkpoints.end(), expected.begin());
  EXPECT_EQ(first.checkpoints, expected)
      << "the simulation parted between step " << (parted.first - first.checkpoints.begin()) * kCheckpointEvery + 1
      << " and step " << (parted.first - first.checkpoints.begin() + 1) * kCheckpointEvery
      << ". If the change is meant, "
      << "put these values in kExpected (tests/engine_physics/DeterminismTest.cpp):\n"
      << Table(first.checkpoints);
  // Nothing one world leaves behind changes the next one.
  EXPECT_EQ(RunCourse().checkpoints, first.checkpoints);
}

}  // namespace
