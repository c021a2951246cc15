/*
 * Checks services that are driven by World::RunFrame: scripted input and the delivery of
 * background results. The input test installs a script as the input backend and lets a component
 * note what it sees per frame. The task test holds a worker back with a flag, so that the state
 * before, at and after completion can be checked in a fixed order.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/time/Time.h"
#include "engine/tasks/MainThreadDispatcher.h"
#include "engine/tasks/ThreadPool.h"

using engine::GameObject;
using engine::World;

namespace {
// What the game would see of the keyboard, frame by frame, from its per-frame and physics callbacks.
struct KeyWatcher : engine::Component {
  std::vector<std::string> seen;
  void OnFrame() override {
    std::string s = "f" + std::to_string(engine::Time::frameCount());
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) s += " down";
    if (engine::Input::GetKey(engine::KeyCode::Escape)) s += " held";
    if (engine::Input::GetKeyUp(engine::KeyCode::Escape)) s += " up";
    seen.push_back(s);
  }
  // The result is accumulated over all steps, so one step that sees the key held is enough.
  void OnPhysicsStep() override { stepSawHeld |= engine::Input::GetKey(engine::KeyCode::Escape); }
  bool stepSawHeld = false;
};
}  // namespace

TEST(FrameServices, ScriptedKeysReachComponentsInTheirFrame) {
  World world;
  auto& input = world.GetSubsystem<engine::InputSystem>();
  input.SetBackend(
      std::make_unique<engine::ScriptedInput>(engine::ParseScript("f2 key down Escape\nf4 key up Escape\nf5 quit\n")));
  auto* w = GameObject::Create("w")->AddComponent<KeyWatcher>();
  // The script quits in frame 5, which ends the loop before its limit of 6 and leaves five
  // entries.
  for (int i = 0; i < 6 && !world.quitRequested(); ++i) world.RunFrame(0.02);
  // In frame 2 the key is both down and held; in frame 4 it is up and no longer held.
  EXPECT_EQ(w->seen, (std::vector<std::string>{"f1", "f2 down held", "f3 held", "f4 up", "f5"}));
  EXPECT_TRUE(w->stepSawHeld) << "physics steps read the current frame's snapshot";
  EXPECT_TRUE(world.quitRequested());
}

TEST(FrameServices, AWorkersCompletionIsDeliveredOnTheMainThreadByTheDispatcher) {
  World world;
  GameObject::Create("dispatcher")->AddComponent<engine::MainThreadDispatcher>();
  // The one worker spins until `release` is set, so the first frame surely runs before the work is
  // done.
  engine::ThreadPool pool(1);
  std::atomic<bool> release{false};
  auto future = pool.Run([&release] {
    while (!release.load()) std::this_thread::yield();
    return true;
  });
  int delivered = 0;
  // A wrong result would add 100, which tells it apart from a missing delivery (0) and a repeated
  // one (2).
  future.OnSuccess([&delivered](bool ok) { delivered += ok ? 1 : 100; });
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(delivered, 0) << "the work has not finished";
  release = true;
  ASSERT_TRUE(future.WaitFor(std::chrono::seconds(5)));
  EXPECT_EQ(delivered, 0) << "completion on the worker does not run the handler there";
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(delivered, 1);
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(delivered, 1) << "once";
  // Registered on the main thread after completion: at once.
  future.OnSuccess([&delivered] { delivered += 10; });
  // 1 from the first handler plus 10 from this one, with no frame run in between.
  EXPECT_EQ(delivered, 11);
}
