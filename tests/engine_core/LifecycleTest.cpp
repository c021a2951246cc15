/*
 * Checks when a World calls its components: on creation, before the first frame, per physics step,
 * per frame and on quit. Most tests attach a Recorder, drive the world with RunFrame and compare
 * the journal. Frame times are passed in by hand, which makes the number of fixed steps
 * predictable. Other tests change one condition, such as time scale, activity, batching or an
 * exception, and check which callbacks still come.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "Recorder.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"

using engine::GameObject;
using engine::World;
using enginetest::Count;
using enginetest::Recorder;

TEST(Lifecycle, CallbacksRunInTheirOrderWithinAFrame) {
  World world;
  std::vector<std::string> journal;
  GameObject::Create("a")->AddComponent<Recorder>(journal, "a");
  EXPECT_EQ(journal, (std::vector<std::string>{"a:create"}));  // at once when added at run time

  world.RunFrame(0.02);  // exactly one fixed step is due
  // The first-frame callback comes ahead of the physics step, so a component can prepare there for
  // both step and frame.
  EXPECT_EQ(journal, (std::vector<std::string>{"a:create", "a:first", "a:step", "a:frame"}));
}

// One row of the table below. frameSeconds is the time handed to RunFrame, before timeScale is
// applied.
struct StepCase {
  const char* name;
  double frameSeconds;
  float timeScale;
  int frames;
  int expectedSteps;
};

class FixedSteps : public testing::TestWithParam<StepCase> {};

TEST_P(FixedSteps, AccumulateFromScaledTime) {
  const StepCase& c = GetParam();
  World world;
  std::vector<std::string> journal;
  auto* r = GameObject::Create("r")->AddComponent<Recorder>(journal, "r");
  world.clock().SetTimeScale(c.timeScale);
  for (int i = 0; i < c.frames; ++i) world.RunFrame(c.frameSeconds);
  EXPECT_EQ(r->frames, c.frames) << "every frame runs, whatever the scale";
  EXPECT_EQ(r->steps, c.expectedSteps);
}

// With a step of 0.02 s the expected count is frames * frameSeconds * timeScale / 0.02. For
// example 60 frames of 1/60 s make 1 s, so 50 steps, and 20 * 0.02 * 0.5 = 0.2 s gives 10. The
// stall of 10 s would need 500 steps, but one frame runs no more than 16.
INSTANTIATE_TEST_SUITE_P(Lifecycle, FixedSteps,
                         testing::Values(StepCase{"sixtyHertzOneSecond", 1.0 / 60, 1.0f, 60, 50},
                                         StepCase{"frameEqualsStep", 0.02, 1.0f, 10, 10},
                                         StepCase{"slowFramesTakeSeveralSteps", 0.05, 1.0f, 4, 10},
                                         StepCase{"scaleZeroRunsNoSteps", 1.0 / 60, 0.0f, 120, 0},
                                         StepCase{"halfScaleHalvesSteps", 0.02, 0.5f, 20, 10},
                                         StepCase{"stallIsCapped", 10.0, 1.0f, 1, 16}),
                         [](const testing::TestParamInfo<StepCase>& p) { return p.param.name; });

TEST(Lifecycle, ScaledFrameTimeIsExactlyZeroAtScaleZeroAndPhysicsSeesTheStep) {
  World world;
  struct Probe : engine::Component {
    // Starting at -1 tells a callback that never ran from one that read zero.
    float frameDelta = -1, stepDelta = -1;
    void OnFrame() override { frameDelta = engine::Time::deltaTime(); }
    void OnPhysicsStep() override { stepDelta = engine::Time::deltaTime(); }
  };
  auto* p = GameObject::Create("p")->AddComponent<Probe>();
  world.RunFrame(0.025);
  EXPECT_FLOAT_EQ(p->frameDelta, 0.025f);
  // Inside a physics step deltaTime is the fixed 0.02, not the frame's 0.025.
  EXPECT_FLOAT_EQ(p->stepDelta, 0.02f);
  world.clock().SetTimeScale(0);
  world.RunFrame(0.025);
  // Compared without tolerance: at scale zero the scaled time has to be exactly 0, while the
  // unscaled time runs on.
  EXPECT_EQ(p->frameDelta, 0.0f);
  EXPECT_FLOAT_EQ(engine::Time::unscaledDeltaTime(), 0.025f);
}

TEST(Lifecycle, DisabledComponentGetsNoFrameOrStepButKeepsItsFirstFrameUntilEnabled) {
  World world;
  std::vector<std::string> journal;
  auto* r = GameObject::Create("r")->AddComponent<Recorder>(journal, "r");
  // OnCreate has already run inside AddComponent, so disabling holds back only the later
  // callbacks.
  r->enabled = false;
  world.RunFrame(0.02);
  EXPECT_EQ(journal, (std::vector<std::string>{"r:create"}));
  r->enabled = true;
  world.RunFrame(0.02);
  // The first-frame callback was postponed, not lost, and still comes before the first step and
  // frame.
  EXPECT_EQ(journal, (std::vector<std::string>{"r:create", "r:first", "r:step", "r:frame"}));
}

TEST(Lifecycle, ComponentOnInactiveObjectIsCreatedWhenActivated) {
  World world;
  std::vector<std::string> journal;
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child", parent);
  parent->SetActive(false);
  child->AddComponent<Recorder>(journal, "c");
  world.RunFrame(0.02);
  EXPECT_TRUE(journal.empty());
  parent->SetActive(true);
  // SetActive itself runs the pending OnCreate, before another frame begins.
  EXPECT_EQ(journal, (std::vector<std::string>{"c:create"}));
  world.RunFrame(0.02);
  EXPECT_EQ(Count(journal, "c:frame"), 1);
}

TEST(Lifecycle, CreationBatchRunsCreateCallbacksInAddOrderAfterAllExist) {
  World world;
  std::vector<std::string> seen;
  struct Looker : engine::Component {
    // A local class cannot use the local variables of its enclosing function, so the vector is
    // passed in by pointer.
    std::vector<std::string>* seen;
    explicit Looker(std::vector<std::string>* s) : seen(s) {}
    void OnCreate() override { seen->push_back(GameObject::Find("late") ? "late found" : "late missing"); }
  };
  // Without the batch, AddComponent would run OnCreate at once, before "late" exists, and the
  // entry would read "late missing".
  world.BeginCreationBatch();
  GameObject::Create("early")->AddComponent<Looker>(&seen);
  GameObject::Create("late");
  EXPECT_TRUE(seen.empty());
  world.EndCreationBatch();
  EXPECT_EQ(seen, (std::vector<std::string>{"late found"}));
}

TEST(Lifecycle, AThrowingCallbackIsLoggedAndTheFrameGoesOn) {
  World world;
  struct Faulty : engine::Component {
    void OnFrame() override { throw std::runtime_error("boom"); }
  };
  std::vector<std::string> journal;
  GameObject::Create("bad")->AddComponent<Faulty>();
  auto* good = GameObject::Create("good")->AddComponent<Recorder>(journal, "g");
  engine::LogCapture log;
  world.RunFrame(0.02);
  EXPECT_EQ(good->frames, 1);
  // The log has to carry both the name of the object and the exception's text, so that the failing
  // component can be traced.
  EXPECT_TRUE(log.Contains("'bad'")) << log.text();
  EXPECT_TRUE(log.Contains("boom")) << log.text();
}

TEST(Lifecycle, QuitReachesEveryComponentOnce) {
  World world;
  std::vector<std::string> journal;
  GameObject::Create("a")->AddComponent<Recorder>(journal, "a");
  auto* hidden = GameObject::Create("b");
  hidden->AddComponent<Recorder>(journal, "b");
  world.NotifyQuit();
  // The second notification must add nothing to the journal.
  world.NotifyQuit();
  EXPECT_EQ(Count(journal, "a:quit"), 1);
  EXPECT_EQ(Count(journal, "b:quit"), 1);
}
