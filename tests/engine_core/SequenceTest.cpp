/*
 * Steps coroutine sequences forward by running a world's frames by hand and checks how far they
 * got. GameObject::Create names no world, so a test constructs its World first, then adds a
 * component, starts a sequence on it and calls RunFrame with 1/60 s. The sequences leave their
 * trace in a log or a counter on their own component, which the test compares with the number of
 * frames run. Time comes from the frame lengths passed in, so even the real-time wait ends without
 * the test having to sleep.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/time/Time.h"

using engine::GameObject;
using engine::Sequence;
using engine::World;

namespace {

// Counts how far its sequences got; each wait kind has its own sequence.
struct Runner : engine::Component {
  std::vector<std::string> log;

  Sequence Steps() {
    log.push_back("start");
    co_await engine::NextFrame{};
    log.push_back("after-frame");
    co_await engine::WaitForSeconds{0.5};
    log.push_back("after-game-half-second");
  }
  Sequence RealTime() {
    co_await engine::WaitForSecondsRealtime{0.5};
    log.push_back("after-real-half-second");
  }
  Sequence Parent() {
    log.push_back("parent-start");
    co_await Child();
    log.push_back("parent-end");
  }
  Sequence Child() {
    log.push_back("child-start");
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    log.push_back("child-end");
  }
  // The pointer is taken by value, so the suspended coroutine holds its own share of the operation
  // while it waits.
  Sequence WaitOp(std::shared_ptr<engine::AsyncOperation> op) {
    co_await op;
    log.push_back("op-done");
  }
  // The endless loop is harmless because each turn suspends; it ends only by being stopped from
  // outside, which makes it a probe for the stopping rules.
  Sequence Forever() {
    for (;;) {
      ++ticks;
      co_await engine::NextFrame{};
    }
  }
  int ticks = 0;
};

// Runs a frame before looking, so the result counts from 1 and an entry that was already logged
// still costs one frame. Gives -1 if the entry has not appeared after limit frames.
int FramesUntil(World& world, Runner& r, const std::string& entry, int limit) {
  for (int i = 1; i <= limit; ++i) {
    world.RunFrame(1.0 / 60);
    if (std::find(r.log.begin(), r.log.end(), entry) != r.log.end()) return i;
  }
  return -1;
}

}  // namespace

TEST(Sequence, RunsAtOnceToItsFirstWaitThenOncePerFrame) {
  World world;
  auto* r = GameObject::Create("r")->AddComponent<Runner>();
  r->StartSequence(r->Steps());
  EXPECT_EQ(r->log, (std::vector<std::string>{"start"}));
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(r->log.back(), "after-frame");
  // The wait begins inside the frame just run, whose own length does not count towards it: 30 more
  // frames of 1/60 s make the 0.5 s.
  EXPECT_EQ(FramesUntil(world, *r, "after-game-half-second", 100), 30);
}

TEST(Sequence, GameTimeWaitsStandStillAtScaleZeroWhileRealTimeWaitsGoOn) {
  World world;
  auto* r = GameObject::Create("r")->AddComponent<Runner>();
  r->StartSequence(r->Steps());
  r->StartSequence(r->RealTime());
  world.RunFrame(1.0 / 60);  // past the one-frame wait
  world.clock().SetTimeScale(0);
  // 120 frames are 2 s of unscaled time, well past the 0.5 s of the real-time wait.
  for (int i = 0; i < 120; ++i) world.RunFrame(1.0 / 60);
  EXPECT_NE(std::find(r->log.begin(), r->log.end(), "after-real-half-second"), r->log.end());
  EXPECT_EQ(std::find(r->log.begin(), r->log.end(), "after-game-half-second"), r->log.end());
  world.clock().SetTimeScale(1);
  // Still the full 30 frames, so none of the 120 frames at scale zero were credited to the
  // game-time wait.
  EXPECT_EQ(FramesUntil(world, *r, "after-game-half-second", 100), 30);
}

TEST(Sequence, AChildRunsInsideItsParentAndTheParentGoesOnAfterIt) {
  World world;
  auto* r = GameObject::Create("r")->AddComponent<Runner>();
  r->StartSequence(r->Parent());
  EXPECT_EQ(r->log, (std::vector<std::string>{"parent-start", "child-start"}));
  world.RunFrame(1.0 / 60);
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(r->log.back(), "child-end");
  // The child ended in the second frame, yet its parent resumes only in the frame after that.
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(r->log.back(), "parent-end");
  EXPECT_EQ(world.sequences().runningCount(), 0u);
}

TEST(Sequence, WaitsForAnOperationPolledPerFrame) {
  World world;
  auto* r = GameObject::Create("r")->AddComponent<Runner>();
  auto op = std::make_shared<engine::AsyncOperation>();
  r->StartSequence(r->WaitOp(op));
  world.RunFrame(1.0 / 60);
  EXPECT_TRUE(r->log.empty());
  op->Finish();
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(r->log, (std::vector<std::string>{"op-done"}));
}

TEST(Sequence, StopsWithItsOwnerOrByIdOrWhenTheObjectIsDeactivated) {
  World world;
  auto* a = GameObject::Create("a")->AddComponent<Runner>();
  auto* b = GameObject::Create("b")->AddComponent<Runner>();
  auto* c = GameObject::Create("c")->AddComponent<Runner>();
  a->StartSequence(a->Forever());
  const engine::SequenceId bId = b->StartSequence(b->Forever());
  c->StartSequence(c->Forever());
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(world.sequences().runningCount(), 3u);

  engine::DestroyImmediate(&a->gameObject());
  b->StopSequence(bId);
  // Read before the deactivation, so one further turn of the loop in the next frame would show as
  // a difference.
  const int cTicks = c->ticks;
  c->gameObject().SetActive(false);
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(world.sequences().runningCount(), 0u);
  EXPECT_EQ(c->ticks, cTicks);
}

TEST(Sequence, OneThatStopsItselfEndsCleanly) {
  World world;
  struct SelfStopper : engine::Component {
    int after = 0;
    Sequence Run() {
      co_await engine::NextFrame{};
      // The call returns into the sequence that is being stopped, which runs on to its next wait
      // and is not resumed from there. Three frames leave time for a wrong resume to reach the
      // counter.
      StopAllSequences();
      co_await engine::NextFrame{};
      ++after;
    }
  };
  auto* s = GameObject::Create("s")->AddComponent<SelfStopper>();
  s->StartSequence(s->Run());
  for (int i = 0; i < 3; ++i) world.RunFrame(1.0 / 60);
  EXPECT_EQ(s->after, 0);
  EXPECT_EQ(world.sequences().runningCount(), 0u);
}
