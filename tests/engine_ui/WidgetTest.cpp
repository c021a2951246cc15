/*
 * Drives one toggle and one button with simulated mouse and touch input and checks which gestures
 * count as a press. The fixture puts both widgets on one canvas, with listeners that append to
 * `changes` and add to `clicks`. A test feeds frames through Click, Tap or `raw`, then reads those
 * two records, which add up over the test unless it resets them.
 */
#include <vector>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine::test {
namespace {

class Widgets : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    canvas = MakeCanvas("Canvas");
    // A toggle at the left (x 50..150, y 50..100) with a label child, a button at the right.
    GameObject* t = MakeImage("TMusic", canvas, {0, 0}, {0, 0}, {100, 75}, {100, 50});
    toggle = t->AddComponent<Toggle>();
    toggle->onValueChanged.AddListener([this](bool on) { changes.push_back(on); });
    GameObject* label = GameObject::Create("Label", t);
    RectTransform::Of(*label).SetSizeDelta({80, 30});
    label->AddComponent<Text>()->text = "Music";
    // Anchored to the bottom-right corner: on the 800 x 480 screen the centre is (800 - 100, 75) =
    // (700, 75), which is where `onButton` points.
    GameObject* b = MakeImage("Play", canvas, {1, 0}, {1, 0}, {-100, 75}, {100, 50});
    button = b->AddComponent<Button>();
    button->onClick.AddListener([this] { ++clicks; });
    Frame();
  }

  GameObject* canvas = nullptr;
  Toggle* toggle = nullptr;
  Button* button = nullptr;
  std::vector<bool> changes;
  int clicks = 0;
  const Vector2 onToggle{100, 75};
  // Inside the label's own rectangle (x 60..140, y 60..90), so the label's text lies under the
  // pointer as well as the toggle's image.
  const Vector2 onLabel{100, 80};
  const Vector2 onButton{700, 75};
  const Vector2 onNothing{400, 300};
};

TEST_F(Widgets, ToggleCallsBackOncePerPressAndNotWhenSetFromCode) {
  ASSERT_TRUE(toggle->isOn());
  Click(onToggle);
  EXPECT_EQ(changes, (std::vector<bool>{false}));
  EXPECT_FALSE(toggle->isOn());

  toggle->SetIsOn(true);  // a stored setting shown at start
  toggle->SetIsOn(false);
  // SetIsOn changes the state but calls no listener, so the single entry is still the one from the
  // click.
  EXPECT_EQ(changes.size(), 1u);
  EXPECT_FALSE(toggle->isOn());

  Tap(onLabel);  // the label is a child of the toggle: the press goes to the toggle
  // The toggle was left off by SetIsOn(false), so this press turns it on and reports true.
  EXPECT_EQ(changes, (std::vector<bool>{false, true}));
  // Holding the button down for several frames is still one press.
  raw.mousePosition = onToggle;
  raw.mouseButtons[0] = true;
  Frame();
  Frame();
  Frame();
  raw.mouseButtons[0] = false;
  Frame();
  EXPECT_EQ(changes, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(clicks, 0);
}

TEST_F(Widgets, PressesNeedPressAndReleaseOnTheSameWidget) {
  struct Case {
    const char* what;
    Vector2 down, up;
    int clicks;
    // Expected number of toggle callbacks; only the count matters, because the on/off state
    // carries over from one case to the next.
    std::size_t toggles;
  };
  for (const Case& c :
       {Case{"on the button", onButton, onButton, 1, 0}, Case{"slid off the button", onButton, onNothing, 0, 0},
        Case{"slid from button to toggle", onButton, onToggle, 0, 0},
        Case{"slid onto the button", onNothing, onButton, 0, 0}, Case{"on the toggle", onToggle, onToggle, 0, 1}}) {
    SCOPED_TRACE(c.what);
    // The widgets live on through all cases, so both records start afresh before each gesture.
    clicks = 0;
    changes.clear();
    Click(c.down, c.up);
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_EQ(changes.size(), c.toggles);
  }
}

TEST_F(Widgets, TouchesAndMouseAreAlikeAndATapIsNotCountedTwice) {
  Tap(onButton);
  EXPECT_EQ(clicks, 1);
  // A touch screen also reports the tap as a mouse click in the same frames.
  raw.touches = {Touch{3, onButton, {0, 0}, TouchPhase::Began}};
  raw.mousePosition = onButton;
  raw.mouseButtons[0] = true;
  Frame();
  raw.touches = {Touch{3, onButton, {0, 0}, TouchPhase::Ended}};
  raw.mouseButtons[0] = false;
  Frame();
  raw.touches.clear();
  // Two in total, the first tap and this one: finger 3 and the mouse button describe the same
  // press and must add one click, not two.
  EXPECT_EQ(clicks, 2);
  // A cancelled touch presses nothing.
  raw.touches = {Touch{4, onButton, {0, 0}, TouchPhase::Began}};
  Frame();
  raw.touches = {Touch{4, onButton, {0, 0}, TouchPhase::Canceled}};
  Frame();
  raw.touches.clear();
  EXPECT_EQ(clicks, 2);
}

// With the time scale at zero, a mouse click and a tap must each still register in their usual two
// frames.
TEST_F(Widgets, PressesWorkWhileTimeStandsStill) {
  Time::SetTimeScale(0);
  Click(onButton);
  Tap(onToggle);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(changes.size(), 1u);
}

TEST_F(Widgets, HiddenOrLockedWidgetsTakeNoPress) {
  // Disabling the canvas silences both widgets; the two later steps, locking and deactivating,
  // concern the button alone.
  canvas->GetComponent<Canvas>()->enabled = false;
  Click(onButton);
  Tap(onToggle);
  canvas->GetComponent<Canvas>()->enabled = true;
  button->interactable = false;
  Click(onButton);
  button->interactable = true;
  button->gameObject().SetActive(false);
  Click(onButton);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(changes.empty());
  button->gameObject().SetActive(true);
  // A press that works again shows that the earlier silence came from the hidden and locked
  // states.
  Click(onButton);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Widgets, ASecondEventSystemDoesNotPressAgain) {
  GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  Click(onButton);
  // Both event systems see the same two frames, yet the click is counted once.
  EXPECT_EQ(clicks, 1);
  // When the first one goes, the other takes over.
  DestroyImmediate(GameObject::Find("EventSystem"));
  Click(onButton);
  EXPECT_EQ(clicks, 2);
}

TEST_F(Widgets, AFailingListenerIsLoggedAndTheFrameGoesOn) {
  LogCapture log;
  button->onClick.AddListener([] { throw std::runtime_error("listener broke"); });
  Click(onButton);
  Click(onButton);
  // The fixture's counting listener still ran on both clicks, so an exception in one press stops
  // neither that frame nor the next press.
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(log.Contains("listener broke"));
}

TEST_F(Widgets, ToggleShowsItsCheckMarkWhileOn) {
  GameObject* mark = MakeImage("Check", &toggle->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  toggle->graphic = mark->GetComponent<Image>();
  // Setting the state from code must update the check mark too, although it calls no listener.
  toggle->SetIsOn(false);
  EXPECT_FALSE(mark->GetComponent<Image>()->enabled);
  Click(onToggle);
  EXPECT_TRUE(mark->GetComponent<Image>()->enabled);
}

}  // namespace
}  // namespace engine::test
