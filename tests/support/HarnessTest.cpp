// The shared harness's promises that the other folders' tests lean on: a wait that did not
// end reads as false, the frames run at the length asked for, and names are found wherever
// they sit in a screen, shown or not.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "support/Frames.h"
#include "support/Objects.h"

namespace engine::test {
namespace {

TEST(Harness, FramesUntilCountsTheFramesRunAndReadsFalseWhenTheLimitPasses) {
  const struct {
    const char* name;
    int holdsAfter;  // frames after which the condition holds; 0: never
    int limit;
    int result;
    int framesRun;
  } cases[] = {
      {"at once", 1, 5, 1, 1},      {"on the third", 3, 5, 3, 3}, {"on the last allowed", 5, 5, 5, 5},
      {"one too late", 6, 5, 0, 5}, {"never", 0, 4, 0, 4},        {"no frames allowed", 1, 0, 0, 0},
  };
  for (const auto& c : cases) {
    World world;
    const auto start = world.clock().frameCount();
    const auto run = [&] { return static_cast<int>(world.clock().frameCount() - start); };
    const int result = RunFramesUntil(
        world, [&] { return c.holdsAfter > 0 && run() >= c.holdsAfter; }, c.limit);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(static_cast<bool>(result), c.result > 0) << c.name;
    EXPECT_EQ(run(), c.framesRun) << c.name;
  }
}

TEST(Harness, FramesRunAtTheLengthAskedFor) {
  const struct {
    int frames;
    double seconds;
  } cases[] = {{3, kFrameSeconds}, {4, 0.02}, {2, 0.5}, {0, 0.1}};
  for (const auto& c : cases) {
    World world;
    const double before = world.clock().realtimeSinceStartup();
    RunFrames(world, c.frames, c.seconds);
    EXPECT_NEAR(world.clock().realtimeSinceStartup() - before, c.frames * c.seconds, 1e-9) << c.frames;
  }
}

TEST(Harness, NamesAreFoundAtAnyDepthShownOrNotNearestFirst) {
  World world;
  GameObject* screen = GameObject::Create("GUI");
  GameObject* panel = GameObject::Create("AllTargetUI", screen);
  GameObject* nested = GameObject::Create("Result", panel);
  nested->AddComponent<Text>()->text = "2 / 2";
  GameObject* other = GameObject::Create("OutTimeUI", screen);
  GameObject* otherResult = GameObject::Create("Result", other);
  GameObject* near = GameObject::Create("Value", screen);
  GameObject::Create("Value", panel);  // deeper than the one under the screen
  panel->SetActive(false);

  EXPECT_EQ(NamedUnder(*screen, "Result"), nested);
  EXPECT_EQ(NamedUnder(*other, "Result"), otherResult);
  EXPECT_EQ(NamedUnder(*screen, "Value"), near);
  EXPECT_EQ(NamedUnder(*screen, "GUI"), nullptr) << "the root is not below itself";
  EXPECT_EQ(NamedUnder(*other, "AllTargetUI"), nullptr) << "a sibling is not below";

  EXPECT_EQ(Named(world, "AllTargetUI"), panel) << "hidden objects are found too";
  EXPECT_EQ(Named(world, "Nowhere"), nullptr);
  EXPECT_EQ(TextOf(world, "Result"), "2 / 2");
  EXPECT_EQ(TextOf(world, "OutTimeUI"), "<none>") << "an object without a text";
  EXPECT_EQ(TextOf(world, "Nowhere"), "<none>");
}

}  // namespace
}  // namespace engine::test
