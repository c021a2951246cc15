/*
 * Checks how Scenes hands string parameters to the scene it loads, and what is left of them when a
 * load fails. The parameters are one static, optional set that Load replaces at once, while the
 * scene itself changes only as later frames run. RunUntilDone supplies those frames, and CoreTest
 * empties the set around each test.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/CoreTestEnv.h"
#include "core/Scenes.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"

namespace orbwander {
namespace {

using test::CoreTest;

class ScenesTest : public CoreTest {
 protected:
  ScenesTest() {
    world.scenes().RegisterScene("intro", [] { engine::GameObject::Create("intro-root"); });
    world.scenes().RegisterScene("game", [] { engine::GameObject::Create("game-root"); });
  }
  void RunUntilDone(const std::shared_ptr<engine::AsyncOperation>& op) {
    // The limit of ten frames lets a load that never finishes fail the checks instead of hanging
    // the test.
    for (int i = 0; i < 10 && !op->isDone(); ++i) world.RunFrame(1.0 / 60);
  }
  engine::World world;
};

TEST_F(ScenesTest, EachLoadReplacesTheParametersBeforeItStarts) {
  auto first = Scenes::Load("game", "level", "level3");
  ASSERT_TRUE(Scenes::getSceneParameters());
  EXPECT_EQ(Scenes::getParam("level"), "level3");
  RunUntilDone(first);
  EXPECT_EQ(world.scenes().activeSceneName(), "game");
  EXPECT_NE(engine::GameObject::Find("game-root"), nullptr);

  auto second = Scenes::Load("intro", "other", "x");
  EXPECT_EQ(*Scenes::getSceneParameters(), (Scenes::Parameters{{"other", "x"}}));
  // With a set present, a missing name throws; with no set at all, getParam returns an empty
  // string.
  EXPECT_THROW(Scenes::getParam("level"), std::out_of_range);
  RunUntilDone(second);
  EXPECT_EQ(world.scenes().activeSceneName(), "intro");
  EXPECT_EQ(engine::GameObject::Find("game-root"), nullptr);
}

TEST_F(ScenesTest, ParametersBeforeAnyLoad) {
  EXPECT_FALSE(Scenes::getSceneParameters());
  EXPECT_EQ(Scenes::getParam("level"), "");
  // Creates the set if there is none. A name already in it is refused and keeps its first value.
  Scenes::setParam("level", "level1");
  EXPECT_EQ(Scenes::getParam("level"), "level1");
  EXPECT_THROW(Scenes::setParam("level", "level2"), std::invalid_argument);
  EXPECT_EQ(Scenes::getParam("level"), "level1");
  // No frames are needed, as the set is cleared by the call itself.
  Scenes::Load("game", std::nullopt);
  EXPECT_FALSE(Scenes::getSceneParameters());
  EXPECT_EQ(Scenes::getParam("level"), "");
}

TEST_F(ScenesTest, AnUnknownSceneFailsButStillReplacesTheParameters) {
  // Gives the failed load an active scene that it must leave in place.
  ASSERT_TRUE(world.scenes().LoadScene("intro"));
  auto op = Scenes::Load("nowhere", "level", "level2");
  RunUntilDone(op);
  EXPECT_TRUE(op->failed());
  EXPECT_EQ(world.scenes().activeSceneName(), "intro");
  EXPECT_EQ(Scenes::getParam("level"), "level2");
}

}  // namespace
}  // namespace orbwander
