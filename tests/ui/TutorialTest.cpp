#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CoreTestEnv.h"
#include "core/GameState.h"
#include "core/Settings.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "ui/Tutorial.h"

namespace orbwander::test {
namespace {

using engine::GameObject;
using Step = Tutorial::Step;

class TutorialTest : public CoreTest {
 protected:
  TutorialTest() {
    GameState::Instance();
    tutorial = GameObject::Create(Tutorial::kObjectName)->AddComponent<Tutorial>();
  }
  engine::World world;
  Tutorial* tutorial = nullptr;
};

struct StepCase {
  Step from;
  float lastDistance;
  Step to;
};

TEST_F(TutorialTest, NextStepFollowsTheWalkThrough) {
  const std::vector<StepCase> cases = {
      {Step::MOVE, Tutorial::kInitialLastDistance, Step::VIEW},
      {Step::MOVE, 10.0f, Step::MOVE},
      {Step::MOVE, 10.01f, Step::VIEW},
      {Step::VIEW, 0.0f, Step::PAUSE},
      {Step::PAUSE, 0.0f, Step::CRAFTDOWN},
      {Step::CRAFTDOWN, 0.0f, Step::CRAFTUP},
      {Step::CRAFTUP, 0.0f, Step::CRAFTSMOOTH},
      {Step::CRAFTSMOOTH, 0.0f, Step::RESUME},
      {Step::RESUME, 0.0f, Step::IDEA},
      {Step::IDEA, 0.0f, Step::NONE},
      {Step::NONE, 0.0f, Step::NONE},
      {static_cast<Step>(42), 0.0f, Step::NONE},
  };
  for (const StepCase& c : cases) {
    tutorial->step = c.from;
    tutorial->lastDistance = c.lastDistance;
    tutorial->nextStep();
    EXPECT_EQ(tutorial->step, c.to) << Tutorial::StepName(c.from) << " at " << c.lastDistance;
  }
}

}  // namespace
}  // namespace orbwander::test
