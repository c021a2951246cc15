/*
 * Pins down the rotation conventions, parenting and change tracking of transforms. The maths tests
 * apply a rotation to a vector and compare the resulting direction, since different angle triples
 * can describe the same rotation. The tests with objects construct a World first, because
 * GameObject::Create puts the object into the current world, and the newest World becomes the
 * current one. Angles are in degrees throughout, with +z as forward and +y as up.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/World.h"
#include "engine/scene/Math.h"

using engine::GameObject;
using engine::Vector3;
using engine::World;
namespace math = engine::math;

namespace {
// Compares by component with an absolute tolerance, so callers pass a wider one where larger
// coordinates or angles in degrees carry more float rounding.
void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}
float Rad(float deg) { return deg * 3.14159265f / 180.0f; }
}  // namespace

// Rotating input by the euler angles, in degrees, has to give expected.
struct EulerCase {
  Vector3 euler;
  Vector3 input;
  Vector3 expected;
};

TEST(Transform, EulerRotationsFollowTheStandardFormulas) {
  const float t = 30.0f;
  const EulerCase cases[] = {
      {{0, t, 0}, {0, 0, 1}, {std::sin(Rad(t)), 0, std::cos(Rad(t))}},
      {{t, 0, 0}, {0, 0, 1}, {0, -std::sin(Rad(t)), std::cos(Rad(t))}},  // +pitch looks down
      {{0, 0, t}, {1, 0, 0}, {std::cos(Rad(t)), std::sin(Rad(t)), 0}},
      // z first, then x, then y: (1,0,0) turned 90 about z is +y; 90 about x keeps... then y.
      {{90, 90, 90}, {1, 0, 0}, {1, 0, 0}},
  };
  // Traced for the last case: 90 about z takes (1,0,0) to (0,1,0), 90 about x takes that to
  // (0,0,1), and 90 about y brings it back to (1,0,0). Another order of the axes would end
  // elsewhere.
  for (const EulerCase& c : cases) ExpectNear(math::Euler(c.euler) * c.input, c.expected);
}

TEST(Transform, EulerAnglesReadBackInZeroTo360) {
  const Vector3 cases[] = {{10, 20, 30}, {350, 5, 0}, {45, 270, 180}, {0, 359, 1}, {80, 200, 300}};
  for (const Vector3& e : cases) {
    const Vector3 back = math::ToEuler(math::Euler(e));
    // The angles may come back as a different triple, so the two rotations are compared by what
    // they do to a vector that lies on none of the axes.
    ExpectNear(math::Euler(back) * Vector3(0.3f, 0.5f, 0.8f), math::Euler(e) * Vector3(0.3f, 0.5f, 0.8f));
    for (int i = 0; i < 3; ++i) {
      // The range is half open: 350 has to stay 350 rather than become -10, and a full turn reads
      // as 0.
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
  }
  // At a pitch as small as 10 the triple itself has to come back; the tolerance is in degrees
  // here.
  ExpectNear(math::ToEuler(math::Euler(10, 20, 30)), {10, 20, 30}, 1e-3f);
}

TEST(Transform, RotateTurnsInTheLocalFrameAndRotateAroundTurnsPoseAboutALine) {
  World world;
  GameObject* o = GameObject::Create("o");
  o->transform().SetEulerAngles({0, 90, 0});
  o->transform().Rotate({30, 0, 0});  // pitch in the object's own frame: still facing +x
  // A pitch about the world's x axis would have left forward at (1,0,0); the drop of sin 30 shows
  // that the object's own axis was used.
  ExpectNear(o->transform().forward(), {std::cos(Rad(30)), -std::sin(Rad(30)), 0});

  GameObject* cam = GameObject::Create("cam");
  cam->transform().SetPosition({0, 0, -10});
  cam->transform().RotateAround({0, 0, 0}, {0, -1, 0}, 90);  // = -90 about +y
  // Both position and facing swing by the same turn: (0,0,-10) goes to (10,0,0) and forward from
  // +z to -x, so the camera still looks at the origin.
  ExpectNear(cam->transform().position(), {10, 0, 0}, 1e-4f);
  ExpectNear(cam->transform().forward(), {-1, 0, 0});
}

TEST(Transform, ReparentingKeepsTheWorldPoseAndChildrenFollowTheParent) {
  World world;
  GameObject* parent = GameObject::Create("parent");
  parent->transform().SetPosition({5, 0, 0});
  parent->transform().SetEulerAngles({0, 90, 0});
  GameObject* child = GameObject::Create("child");
  child->transform().SetPosition({1, 2, 3});
  const auto before = child->transform().version();
  child->transform().SetParent(&parent->transform());
  // The new parent is moved and turned, so keeping the world position means that the child's local
  // one had to be worked out anew.
  ExpectNear(child->transform().position(), {1, 2, 3}, 1e-4f);
  parent->transform().SetPosition({6, 0, 0});
  // The parent moved by 1 along x, and the child follows by the same world offset, from 1 to 2,
  // whatever the parent's rotation.
  ExpectNear(child->transform().position(), {2, 2, 3}, 1e-4f);
  EXPECT_NE(child->transform().version(), before) << "a parent's move changes the child's version";
}

TEST(Transform, LookRotationAndNlerpAndSmoothDamp) {
  ExpectNear(math::LookRotation({1, 0, 0}) * Vector3(0, 0, 1), {1, 0, 0});
  // Looking backwards must not tip the object over: up stays +y.
  ExpectNear(math::LookRotation({0, 0, -1}) * Vector3(0, 1, 0), {0, 1, 0});
  // The shorter path: from +10 to -10 degrees about y passes through 0.
  const auto mid = math::Lerp(math::Euler(0, 10, 0), math::Euler(0, 350, 0), 0.5f);
  // Averaging the angles as numbers would give 180 and a vector pointing to -z.
  ExpectNear(mid * Vector3(0, 0, 1), {0, 0, 1});
  // Smooth damp approaches without overshooting and settles.
  Vector3 v(0);
  // Both x and v carry over from step to step, so v has to live outside the loop. 200 steps of
  // 0.02 s are 4 s, over 13 times the smoothing time of 0.3 s.
  Vector3 x(0);
  for (int i = 0; i < 200; ++i) {
    x = math::SmoothDamp(x, Vector3(10, 0, 0), v, 0.3f, 0.02f);
    EXPECT_LE(x.x, 10.0f);
  }
  EXPECT_NEAR(x.x, 10.0f, 1e-3f);
  // Halves go to the even neighbour, so 2.5 goes down while 3.5 goes up.
  EXPECT_EQ(math::RoundToEven(2.5f), 2.0f);
  EXPECT_EQ(math::RoundToEven(3.5f), 4.0f);
  EXPECT_EQ(math::RoundToEven(-2.5), -2.0);
}

TEST(Transform, WatchedTransformsThatMoveAreListedOnceUntilTaken) {
  World world;
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child", parent);
  GameObject* unwatched = GameObject::Create("unwatched");
  GameObject* doomed = GameObject::Create("doomed");
  child->transform().SetWatchTag(7);
  doomed->transform().SetWatchTag(8);
  unwatched->transform().SetPosition({1, 0, 0});
  EXPECT_TRUE(world.TakeMovedTransforms().empty()) << "nothing watched has moved";

  parent->transform().SetPosition({0, 1, 0});  // moves the child with it
  // This is the child's second move since the last take, and it must not add a second entry.
  child->transform().SetLocalPosition({0, 0, 2});
  doomed->transform().SetPosition({3, 0, 0});
  // The list hands out plain pointers, so a destroyed transform has to leave it.
  DestroyImmediate(doomed);
  {
    World other;  // a second world's moves stay for its own watcher
    GameObject* elsewhere = GameObject::Create("elsewhere");
    elsewhere->transform().SetWatchTag(1);
    elsewhere->transform().SetPosition({5, 0, 0});
    const auto moved = world.TakeMovedTransforms();
    ASSERT_EQ(moved.size(), 1u) << "the child once, the destroyed one gone, the other world's kept";
    EXPECT_EQ(moved[0], &child->transform());
    EXPECT_EQ(moved[0]->watchTag(), 7);
    const auto theirs = other.TakeMovedTransforms();
    ASSERT_EQ(theirs.size(), 1u);
    EXPECT_EQ(theirs[0], &elsewhere->transform());
  }
  // The inner world ended with the block, so the outer one is made current again before its
  // objects are used further.
  world.MakeCurrent();
  EXPECT_TRUE(world.TakeMovedTransforms().empty()) << "taken means off the list";
  // A tag of -1 ends the watch, so the parent's next move no longer lists the child.
  child->transform().SetWatchTag(-1);
  parent->transform().SetPosition({0, 2, 0});
  EXPECT_TRUE(world.TakeMovedTransforms().empty()) << "no longer watched";
}
