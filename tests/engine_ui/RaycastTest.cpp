#include <cmath>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/EventSystem.h"

namespace engine::test {
namespace {

class Raycast : public UiFixture {
 protected:
  std::vector<std::string> NamesAt(Vector2 point) {
    PointerEventData data(events);
    data.position = point;
    std::vector<RaycastResult> results;
    events->RaycastAll(data, results);
    std::vector<std::string> names;
    for (const auto& r : results) names.push_back(r.gameObject->name());
    return names;
  }

  EventSystem* events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
};

// A panel anchored to the bottom-right corner holds two buttons, each filling one half of it
// less a 5-unit margin; the layout is made for 800 x 480 and must hold on other screens.
TEST_F(Raycast, FindsTheNestedElementAtEveryScreenSize) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* panel = MakeImage("Panel", canvas, {1, 0}, {1, 0}, {-110, 60}, {200, 100});
  MakeImage("Left", panel, {0, 0}, {0.5f, 1}, {0, 0}, {-10, -10});
  MakeImage("Right", panel, {0.5f, 0}, {1, 1}, {0, 0}, {-10, -10});

  struct Case {
    int width, height;
  };
  for (const Case c : {Case{800, 480}, Case{2400, 1080}, Case{2560, 1440}, Case{800, 480}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Screen::SetSize(c.width, c.height);
    Frame();
    // Canvas units to pixels: the geometric mean of the two screen ratios.
    const float s = std::sqrt(static_cast<float>(c.width) / 800.0f * static_cast<float>(c.height) / 480.0f);
    const Vector2 panelCentre(static_cast<float>(c.width) - 110 * s, 60 * s);
    EXPECT_EQ(NamesAt(panelCentre + Vector2(-50 * s, 0)), (std::vector<std::string>{"Left", "Panel"}));
    EXPECT_EQ(NamesAt(panelCentre + Vector2(50 * s, 40 * s)), (std::vector<std::string>{"Right", "Panel"}));
    // Between the two buttons, and just inside the panel's corner: the panel alone.
    EXPECT_EQ(NamesAt(panelCentre), (std::vector<std::string>{"Panel"}));
    EXPECT_EQ(NamesAt(panelCentre + Vector2(-98 * s, -48 * s)), (std::vector<std::string>{"Panel"}));
    // Just outside the panel and in the opposite corner of the screen: nothing.
    EXPECT_TRUE(NamesAt(panelCentre + Vector2(-102 * s, 0)).empty());
    EXPECT_TRUE(NamesAt({5, static_cast<float>(c.height) - 5}).empty());
  }
}

TEST_F(Raycast, StretchedElementsFollowTheScreenEdges) {
  GameObject* canvas = MakeCanvas("Canvas");
  // A bar along the whole top edge, 40 units high, 10 units in from left and right.
  MakeImage("Bar", canvas, {0, 1}, {1, 1}, {0, -20}, {-20, 40});
  for (const auto& [w, h] : {std::pair{800, 480}, std::pair{1280, 720}, std::pair{2560, 1440}}) {
    Screen::SetSize(w, h);
    Frame();
    const float s = std::sqrt(static_cast<float>(w) / 800.0f * static_cast<float>(h) / 480.0f);
    const Rect bar = GameObject::Find("Bar")->GetComponent<RectTransform>()->screenRect();
    EXPECT_NEAR(bar.xMin(), 10 * s, 0.01f);
    EXPECT_NEAR(bar.xMax(), static_cast<float>(w) - 10 * s, 0.01f);
    EXPECT_NEAR(bar.yMax(), static_cast<float>(h), 0.01f);
    EXPECT_NEAR(bar.height, 40 * s, 0.01f);
  }
}

TEST_F(Raycast, TopCanvasComesFirstAndDisabledCanvasesAreIgnored) {
  GameObject* below = MakeCanvas("Below", 0);
  GameObject* above = MakeCanvas("Above", 5);
  // Created after the canvas above, but drawn beneath it.
  MakeImage("Back", below, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  MakeImage("Cover", above, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  Frame();
  const Vector2 middle(400, 240);
  EXPECT_EQ(NamesAt(middle), (std::vector<std::string>{"Cover", "Back"}));

  above->GetComponent<Canvas>()->enabled = false;
  EXPECT_EQ(NamesAt(middle), (std::vector<std::string>{"Back"}));
  EXPECT_TRUE(events->IsPointerOverUI(middle));

  below->GetComponent<Canvas>()->enabled = false;
  EXPECT_TRUE(NamesAt(middle).empty());
  EXPECT_FALSE(events->IsPointerOverUI(middle));
}

TEST_F(Raycast, InactiveObjectsDisabledImagesAndNonTargetsAreNotHit) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* panel = MakeImage("Panel", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  GameObject* child = MakeImage("Child", panel, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  GameObject* fade = MakeImage("Fade", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  fade->GetComponent<Image>()->color = {0, 0, 0, 0};  // transparent still catches the pointer
  Frame();
  const Vector2 p(100, 100);
  EXPECT_EQ(NamesAt(p), (std::vector<std::string>{"Fade", "Child", "Panel"}));

  fade->GetComponent<Image>()->enabled = false;
  child->GetComponent<Image>()->raycastTarget = false;
  EXPECT_EQ(NamesAt(p), (std::vector<std::string>{"Panel"}));

  panel->SetActive(false);
  EXPECT_TRUE(NamesAt(p).empty());
}

TEST_F(Raycast, EveryTesterAddsToTheSharedListAndANestedCanvasKeepsItsOwn) {
  GameObject* outer = MakeCanvas("Outer");
  GameObject* nested = GameObject::Create("Nested", outer);
  RectTransform::Of(*nested).SetAnchors({0, 0}, {1, 1});
  RectTransform::Of(*nested).SetSizeDelta({0, 0});
  nested->AddComponent<Canvas>();
  auto* nestedTester = nested->AddComponent<GraphicRaycaster>();
  MakeImage("Under", outer, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  MakeImage("Inner", nested, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  MakeImage("Over", outer, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  Frame();

  PointerEventData data(events);
  data.position = {300, 300};
  std::vector<RaycastResult> own;
  nestedTester->Raycast(data, own);
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0].gameObject->name(), "Inner");

  // Hierarchy order: Nested (with Inner) comes before Under and Over.
  EXPECT_EQ(NamesAt(data.position), (std::vector<std::string>{"Over", "Under", "Inner"}));
  nested->GetComponent<Canvas>()->enabled = false;
  EXPECT_EQ(NamesAt(data.position), (std::vector<std::string>{"Over", "Under"}));
}

}  // namespace
}  // namespace engine::test
