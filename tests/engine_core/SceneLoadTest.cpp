/*
 * Checks switching scenes, both at once with LoadScene and over frames with LoadSceneAsync. The
 * fixture registers two scenes, each building one object with a Recorder, and starts in "one". The
 * tests then run frames and watch which objects survive, when the new scene's callbacks come and
 * what a failed load leaves behind.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using engine::GameObject;
using engine::Ref;
using engine::World;
using enginetest::Count;
using enginetest::Recorder;

namespace {

// The pattern the game's shared instances follow: made on first use, in the current scene.
struct SharedThing : engine::Component {
  // The static slot outlives scenes and worlds, but a Ref does not keep its object alive, so it
  // can refer to something already destroyed.
  static Ref<SharedThing>& Slot() {
    static Ref<SharedThing> slot;
    return slot;
  }
  static SharedThing* Instance() {
    // An unset Ref and one whose target is gone both test false, so one check covers first use and
    // recreation.
    if (!Slot()) Slot() = GameObject::Create("shared")->AddComponent<SharedThing>();
    return Slot().get();
  }
};

class SceneLoad : public testing::Test {
 protected:
  void SetUp() override {
    world.scenes().RegisterScene("one",
                                 [this] { GameObject::Create("one-object")->AddComponent<Recorder>(journal, "one"); });
    world.scenes().RegisterScene("two",
                                 [this] { GameObject::Create("two-object")->AddComponent<Recorder>(journal, "two"); });
    ASSERT_TRUE(world.scenes().LoadScene("one"));
  }
  World world;
  std::vector<std::string> journal;
};

}  // namespace

TEST_F(SceneLoad, AsyncLoadReportsProgressAndSwitchesAFrameLaterKeepingSurvivors) {
  GameObject* keeper = GameObject::Create("keeper");
  keeper->MarkDontDestroyOnLoad();
  // The child is not marked itself; it has to survive through its parent.
  GameObject::Create("keeper-child", keeper);
  Ref<GameObject> oldObject(GameObject::Find("one-object"));
  world.RunFrame(1.0 / 60);

  // Progress is 0 right after the request, above 0 after one frame and 1 after the second, in
  // which the scenes switch.
  auto op = world.scenes().LoadSceneAsync("two");
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(op->progress(), 0.0f);
  world.RunFrame(1.0 / 60);
  EXPECT_FALSE(op->isDone()) << "a load takes at least one frame";
  EXPECT_GT(op->progress(), 0.0f);
  EXPECT_TRUE(oldObject) << "the old scene runs until the switch";
  world.RunFrame(1.0 / 60);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(op->progress(), 1.0f);
  EXPECT_FALSE(oldObject);
  EXPECT_NE(GameObject::Find("two-object"), nullptr);
  EXPECT_NE(GameObject::Find("keeper"), nullptr);
  EXPECT_NE(GameObject::Find("keeper-child"), nullptr);
  EXPECT_EQ(world.scenes().activeSceneName(), "two");
  // The new scene's component was created and got its first frame and a frame in the switch frame.
  EXPECT_EQ(Count(journal, "two:create"), 1);
  // One frame entry already, so the switch takes place before that frame's callbacks run.
  EXPECT_EQ(Count(journal, "two:frame"), 1);
}

TEST_F(SceneLoad, ASharedInstanceIsRecreatedAfterItsSceneWent) {
  SharedThing* first = SharedThing::Instance();
  EXPECT_EQ(SharedThing::Instance(), first);
  // "shared" was made in scene "one" and never marked to survive, so it goes at the switch in the
  // second frame.
  world.scenes().LoadSceneAsync("two");
  world.RunFrame(1.0 / 60);
  world.RunFrame(1.0 / 60);
  EXPECT_FALSE(SharedThing::Slot()) << "its reference tests as destroyed";
  SharedThing* second = SharedThing::Instance();
  ASSERT_NE(second, nullptr);
  // `first` dangles by now and a new object could reuse its address, so the new instance is
  // checked by name and not against the old pointer.
  EXPECT_EQ(GameObject::Find("shared"), &second->gameObject());
}

TEST_F(SceneLoad, UnknownSceneNameIsALoggedFailureAndTheSceneStays) {
  engine::LogCapture log;
  auto op = world.scenes().LoadSceneAsync("nowhere");
  // The failure is known at once, without running a frame.
  EXPECT_TRUE(op->failed());
  EXPECT_TRUE(log.Contains("'nowhere'")) << log.text();
  // A valid load would have switched after these two frames.
  world.RunFrame(1.0 / 60);
  world.RunFrame(1.0 / 60);
  EXPECT_NE(GameObject::Find("one-object"), nullptr);
  EXPECT_EQ(world.scenes().activeSceneName(), "one");
}

TEST_F(SceneLoad, SceneBuilderObjectsAllExistBeforeAnyCreateCallback) {
  std::vector<std::string> seen;
  struct Looker : engine::Component {
    std::vector<std::string>* seen;
    explicit Looker(std::vector<std::string>* s) : seen(s) {}
    void OnCreate() override { seen->push_back(GameObject::Find("made-later") ? "yes" : "no"); }
  };
  // LoadScene holds back OnCreate until the builder has returned, so "first" can already find an
  // object made after it.
  world.scenes().RegisterScene("ordered", [&seen] {
    GameObject::Create("first")->AddComponent<Looker>(&seen);
    GameObject::Create("made-later");
  });
  ASSERT_TRUE(world.scenes().LoadScene("ordered"));
  EXPECT_EQ(seen, (std::vector<std::string>{"yes"}));
}
