// The newcomer's hands: what each device reports frame by frame.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "app/NewcomerHands.h"
#include "level/PlayerController.h"

namespace orbwander::test {
namespace {

using app::Hands;
using app::NewcomerHands;
using engine::KeyCode;
using engine::TouchPhase;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Runs the hands for a frame the way the backend does; `act` is what the player asks for.
template <class Act>
void Frame(NewcomerHands& hands, engine::RawInput& raw, Act act) {
  hands.BeginFrame(raw);
  if (!hands.busy()) act();
  hands.EndFrame(raw);
}

TEST(NewcomerHands, AClickIsPointerFirstThenOneFrameDownThenUp) {
  NewcomerHands hands(Hands::Mouse, kWidth, kHeight);
  engine::RawInput raw;
  const glm::vec2 button(100, 650);
  std::vector<bool> down;
  bool asked = false;
  for (int i = 0; i < 5; ++i) {
    Frame(hands, raw, [&] {
      if (!asked) hands.Tap(raw, button);
      asked = true;
    });
    down.push_back(raw.mouseButtons[0]);
    EXPECT_EQ(raw.mousePosition, button);
  }
  EXPECT_EQ(down, (std::vector<bool>{false, true, false, false, false}));
  EXPECT_FALSE(hands.busy());
}

TEST(NewcomerHands, ATapIsAFingerThatBeginsAndEndsWhereItWasPut) {
  NewcomerHands hands(Hands::Touch, kWidth, kHeight);
  engine::RawInput raw;
  const glm::vec2 button(1200, 40);
  std::vector<std::vector<TouchPhase>> phases;
  bool asked = false;
  for (int i = 0; i < 4; ++i) {
    Frame(hands, raw, [&] {
      if (!asked) hands.Tap(raw, button);
      asked = true;
    });
    std::vector<TouchPhase> now;
    for (const engine::Touch& t : raw.touches) {
      EXPECT_EQ(t.position, button);
      now.push_back(t.phase);
    }
    phases.push_back(now);
  }
  EXPECT_EQ(phases, (std::vector<std::vector<TouchPhase>>{{TouchPhase::Began}, {TouchPhase::Ended}, {}, {}}));
}

TEST(NewcomerHands, AKeyPressLastsOneFrame) {
  NewcomerHands hands(Hands::Keyboard, kWidth, kHeight);
  engine::RawInput raw;
  bool asked = false;
  std::vector<bool> held;
  for (int i = 0; i < 3; ++i) {
    Frame(hands, raw, [&] {
      if (!asked) hands.PressKey(raw, KeyCode::P);
      asked = true;
    });
    held.push_back(raw.keys.count(KeyCode::P) > 0);
  }
  EXPECT_EQ(held, (std::vector<bool>{true, false, false}));
}

TEST(NewcomerHands, KeysFollowTheSignOfTheWantedPush) {
  struct Case {
    glm::vec2 push;
    std::vector<KeyCode> keys;
  };
  const std::vector<Case> cases{
      {{0, 0}, {}},
      {{2, 0}, {KeyCode::RightArrow}},
      {{-2, 0}, {KeyCode::LeftArrow}},
      {{0, 2}, {KeyCode::UpArrow}},
      {{1, -1}, {KeyCode::DownArrow, KeyCode::RightArrow}},
      {{0.1f, -0.1f}, {}},  // within the dead band: let go
  };
  for (const Case& c : cases) {
    NewcomerHands hands(Hands::Keyboard, kWidth, kHeight);
    engine::RawInput raw;
    Frame(hands, raw, [&] { hands.Roll(raw, c.push); });
    std::set<KeyCode> expected(c.keys.begin(), c.keys.end());
    EXPECT_EQ(raw.keys, expected) << c.push.x << "," << c.push.y;
  }
}

// A drag that reaches the edge of its area lets go, goes back to the middle and grabs again;
// the pointer must never jump while a button is held (that jump would read as a drag back).
TEST(NewcomerHands, ATurningDragNeverJumpsWithAButtonHeld) {
  NewcomerHands hands(Hands::Mouse, kWidth, kHeight);
  engine::RawInput raw;
  glm::vec2 last = raw.mousePosition;
  bool wasHeld = false;
  int grabs = 0;
  for (int i = 0; i < 400; ++i) {
    Frame(hands, raw, [&] { hands.TurnCamera(raw, -1, KeyCode::Q); });
    const bool held = raw.mouseButtons[1];
    if (held && wasHeld) {
      EXPECT_LE(glm::distance(raw.mousePosition, last), 20.0f) << "frame " << i;
      EXPECT_EQ(raw.mouseDelta, raw.mousePosition - last) << "frame " << i;
    }
    if (held && !wasHeld) ++grabs;
    wasHeld = held;
    last = raw.mousePosition;
  }
  EXPECT_GE(grabs, 2) << "the drag should have reached its edge and grabbed again";
}

// The game reads a held left button as a stick: the hands press it in the middle of the screen
// (the pointer there a frame before), then hold the pointer out the way of the push, a full
// push a tenth of the screen's height out, and keep the button down while they roll.
TEST(NewcomerHands, ARollingMouseLeansFromWhereItPressed) {
  struct Case {
    glm::vec2 push;
    glm::vec2 offset;
  };
  const float reach = PlayerController::kMouseFullPush * kHeight;
  for (const Case& c :
       {Case{{3, 0}, {reach, 0}}, Case{{0, -0.5f}, {0, -reach / 2}}, Case{{3, 4}, {0.6f * reach, 0.8f * reach}}}) {
    SCOPED_TRACE(std::to_string(c.push.x) + "," + std::to_string(c.push.y));
    NewcomerHands hands(Hands::Mouse, kWidth, kHeight);
    engine::RawInput raw;
    const glm::vec2 centre(kWidth / 2.0f, kHeight / 2.0f);
    int grabs = 0;
    bool wasHeld = false;
    for (int i = 0; i < 60; ++i) {
      const glm::vec2 before = raw.mousePosition;
      Frame(hands, raw, [&] { hands.Roll(raw, c.push); });
      const bool held = raw.mouseButtons[0];
      if (held && !wasHeld) {
        ++grabs;
        EXPECT_EQ(raw.mousePosition, centre) << "pressed where it stood the frame before";
        EXPECT_EQ(before, centre);
      } else if (held) {
        EXPECT_LT(glm::distance(raw.mousePosition, centre + c.offset), 1e-3f) << "frame " << i;
      }
      EXPECT_EQ(raw.mouseDelta, raw.mousePosition - before) << "frame " << i;
      wasHeld = held;
    }
    EXPECT_TRUE(wasHeld);
    EXPECT_EQ(grabs, 1) << "the button stays down while it rolls";
  }
}

// Two fingers turn the view; a finger left alone on the screen would roll the marble or
// select a tile, so they go down and come up together.
TEST(NewcomerHands, TurningFingersAreNeverAloneOnTheScreen) {
  NewcomerHands hands(Hands::Touch, kWidth, kHeight);
  engine::RawInput raw;
  int lifts = 0;
  for (int i = 0; i < 300; ++i) {
    Frame(hands, raw, [&] {
      if (i < 250) {
        hands.TurnCamera(raw, 1, KeyCode::E);
      } else {
        hands.Rest(raw);
      }
    });
    EXPECT_NE(raw.touches.size(), 1u) << "frame " << i;
    if (!raw.touches.empty() && raw.touches[0].phase == TouchPhase::Ended) ++lifts;
  }
  EXPECT_GE(lifts, 2);
}

}  // namespace
}  // namespace orbwander::test
