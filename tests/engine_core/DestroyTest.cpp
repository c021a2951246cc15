/*
 * Checks how objects and components leave a world: at the end of a frame through Destroy, or at
 * once through DestroyImmediate and RemoveComponent. The static GameObject calls act on the
 * current World, so a world has to be alive before any object is made. Removal is observed from
 * outside, by a Ref that turns false, a lookup that comes back empty or a Recorder journal that
 * gains no more lines. The last test keeps two worlds alive to show that the owner of the target,
 * not the current world, does the removing.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/World.h"

using engine::GameObject;
using engine::Ref;
using engine::World;
using enginetest::Recorder;

TEST(Destroy, AtFrameEndKeepsTheObjectFindableUntilTheFrameEnds) {
  World world;
  struct Killer : engine::Component {
    bool foundAfterDestroy = false;
    void OnFrame() override {
      GameObject* victim = GameObject::Find("victim");
      if (!victim) return;
      engine::Destroy(victim);
      // The second lookup runs in the same callback as Destroy, so it succeeds only if removal
      // waits for the end of the frame.
      foundAfterDestroy = GameObject::Find("victim") != nullptr;
    }
  };
  GameObject* victim = GameObject::Create("victim");
  GameObject* child = GameObject::Create("child", victim);
  // The raw pointers dangle once the frame has run. A Ref can still be tested after its target is
  // gone, so the checks go through these.
  Ref<GameObject> victimRef(victim), childRef(child);
  auto* killer = GameObject::Create("killer")->AddComponent<Killer>();
  world.RunFrame(1.0 / 60);
  EXPECT_TRUE(killer->foundAfterDestroy);
  EXPECT_FALSE(victimRef);
  EXPECT_FALSE(childRef) << "children go with their parent";
  EXPECT_EQ(GameObject::Find("child"), nullptr);
}

TEST(Destroy, ImmediateIsGoneAtOnceAndAFindFails) {
  World world;
  GameObject* root = GameObject::Create("root");
  std::vector<std::string> journal;
  // The recorder sits on the child while only the root is destroyed, so the checks also cover what
  // goes down with a parent.
  auto* r = GameObject::Create("leaf", root)->AddComponent<Recorder>(journal, "leaf");
  Ref<engine::Component> componentRef(r);
  engine::DestroyImmediate(root);
  EXPECT_EQ(GameObject::Find("root"), nullptr);
  EXPECT_EQ(GameObject::Find("leaf"), nullptr);
  EXPECT_FALSE(componentRef);
  // Going through a Ref whose target is gone throws instead of reading freed memory.
  EXPECT_THROW((void)componentRef->enabled, engine::MissingObjectError);
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(enginetest::Count(journal, "leaf:frame"), 0);
}

TEST(Destroy, AComponentCanBeRemovedAtOnceAndAnotherOfItsKindAddedInTheSameCall) {
  World world;
  std::vector<std::string> journal;
  GameObject* o = GameObject::Create("o");
  auto* first = o->AddComponent<Recorder>(journal, "first");
  Ref<Recorder> firstRef(first);
  // From here on `first` must not be used; firstRef stands in for it.
  ASSERT_TRUE(o->RemoveComponent(first));
  o->AddComponent<Recorder>(journal, "second");
  EXPECT_FALSE(firstRef);
  EXPECT_EQ(o->GetComponents<Recorder>().size(), 1u);
  world.RunFrame(0.02);
  EXPECT_EQ(enginetest::Count(journal, "first:frame"), 0);
  EXPECT_EQ(enginetest::Count(journal, "second:frame"), 1);
}

TEST(Destroy, AComponentDestroyedAtFrameEndLeavesItsObject) {
  World world;
  std::vector<std::string> journal;
  GameObject* o = GameObject::Create("o");
  auto* r = o->AddComponent<Recorder>(journal, "r");
  engine::Destroy(r);
  EXPECT_NE(o->GetComponent<Recorder>(), nullptr) << "still there until the frame ends";
  world.RunFrame(0.02);
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
  EXPECT_NE(GameObject::Find("o"), nullptr);
}

TEST(Destroy, ManyObjectsComeAndGoWithoutLosingTheOthers) {
  World world;
  std::vector<std::string> journal;
  // Made before the churn of 20 rounds with 50 objects each, 1000 in all. It must get its callback
  // in all 20 frames and be the one object left.
  auto* keeper = GameObject::Create("keeper")->AddComponent<Recorder>(journal, "k");
  for (int round = 0; round < 20; ++round) {
    std::vector<GameObject*> batch;
    for (int i = 0; i < 50; ++i) {
      GameObject* o = GameObject::Create("tmp");
      o->AddComponent<Recorder>(journal, "t");
      batch.push_back(o);
    }
    for (GameObject* o : batch) engine::Destroy(o);
    world.RunFrame(0.02);
  }
  EXPECT_EQ(keeper->frames, 20);
  EXPECT_EQ(world.objectCount(), 1u);
}

// With two worlds alive, the current one is not always the one that holds what is destroyed:
// it must go from its own world (a world that kept a half-destroyed object never finished
// closing).
TEST(Destroy, ReachesTheWorldThatHoldsTheTargetWhicheverIsCurrent) {
  struct Case {
    const char* what;
    bool component;
    bool atFrameEnd;
  };
  for (const Case& c : {Case{"object now", false, false}, Case{"object at frame end", false, true},
                        Case{"component now", true, false}, Case{"component at frame end", true, true}}) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> journal;
    World home;
    GameObject* victim = home.CreateObject("victim", nullptr);
    auto* recorder = victim->AddComponent<Recorder>(journal, "v");
    home.CreateObject("bystander", nullptr);
    World other;  // current from here on
    other.CreateObject("victim", nullptr);
    Ref<GameObject> victimRef(victim);
    Ref<engine::Component> recorderRef(recorder);
    // The cast gives both arms of the conditional the common type Object*, so one pointer serves
    // object and component targets.
    engine::Object* target = c.component ? static_cast<engine::Object*>(recorder) : victim;
    if (c.atFrameEnd) {
      engine::Destroy(target);
      // Ending a frame in the current world must not carry out a destruction that is pending in
      // the other one.
      other.RunFrame(0.02);
      EXPECT_TRUE(recorderRef) << "the other world's frame end leaves it";
      home.RunFrame(0.02);
      // Both branches then reach the checks with `other` current.
      other.MakeCurrent();
    } else {
      engine::DestroyImmediate(target);
    }
    EXPECT_FALSE(recorderRef);
    EXPECT_EQ(bool(victimRef), c.component);
    // Removing the component leaves victim and bystander, 2 objects; removing the object leaves
    // the bystander alone, 1.
    EXPECT_EQ(home.objectCount(), c.component ? 2u : 1u);
    EXPECT_EQ(home.FindAll("victim").size(), c.component ? 1u : 0u);
    EXPECT_EQ(other.objectCount(), 1u);
    EXPECT_EQ(other.FindAll("victim").size(), 1u) << "the other world's namesake stays";
  }
}
