// The editor at the keyboard: the arrow keys move the selection the way they point on the
// screen, whichever way the camera looks, and U, D and L tell the walk-through they were used.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "camera/CameraDriver.h"
#include "core/GameState.h"
#include "editor/Editor.h"
#include "editor/EditorPlayEnv.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "terrain/TileKey.h"
#include "terrain/VornTile.h"

namespace orbwander::test {
namespace {

constexpr TileKey kMiddle{4, 4};  // clear of the marble (1, 1) and the targets (6, 1), (6, 6)

std::string Click() { return "f1 mouse move {x} {y}\nf1 mouse click 0\n"; }

bool Neighbours(TileKey a, TileKey b) { return std::abs(a.x - b.x) + std::abs(a.z - b.z) == 1; }

struct ArrowCase {
  const char* key;
  engine::Vector2 onScreen;  // the way the selection must move on the screen
};

class EditorKeysTest : public EditorPlayTest {
 protected:
  void Tap(const std::string& key) { Run("f1 key tap " + key + "\n"); }
};

TEST_F(EditorKeysTest, ArrowsMoveTheSelectionTheWayTheyPointWhereverTheCameraLooks) {
  Play();
  Pause();
  const ArrowCase arrows[] = {
      {"UpArrow", {0, 1}}, {"RightArrow", {1, 0}}, {"DownArrow", {0, -1}}, {"LeftArrow", {-1, 0}}};
  for (float turn : {0.0f, 90.0f, 180.0f, 270.0f, 35.0f}) {
    // Paused, a held camera stays where it is put.
    CameraDriver* driver = engine::Camera::main()->gameObject().GetComponent<CameraDriver>();
    ASSERT_NE(driver, nullptr);
    driver->HoldView();
    engine::Camera::main()->transform().RotateAround(marble().transform().position(), {0, 1, 0}, turn);
    Run(At(Click(), TopOf(kMiddle)));
    ASSERT_EQ(editor().currentSelection, kMiddle) << "turned " << turn;
    for (const ArrowCase& arrow : arrows) {
      const TileKey before = editor().currentSelection;
      const engine::Vector2 from = TopOf(before);
      Tap(arrow.key);
      const TileKey after = editor().currentSelection;
      EXPECT_TRUE(Neighbours(before, after)) << arrow.key << " turned " << turn;
      const engine::Vector2 moved = glm::normalize(TopOf(after) - from);
      // Within 45 degrees or so of the arrow (a camera looking down the grid's diagonal splits it).
      EXPECT_GT(glm::dot(moved, arrow.onScreen), 0.6f)
          << arrow.key << " turned " << turn << ": moved " << moved.x << "," << moved.y;
    }
  }
}

// Looking down the grid's diagonal, forward and right are as near one axis as the other: the
// arrows still step one tile each along the grid, four different ways, whichever way the tie
// and the rounding of the turn fall.
struct DiagonalView {
  float pitch;
  float yaw;
};

class DiagonalViewTest : public EditorKeysTest {
 protected:
  // Holds the camera at the view, looking at kMiddle, and clicks kMiddle; says which view.
  std::string LookAtMiddle(const DiagonalView& view) {
    CameraDriver* driver = engine::Camera::main()->gameObject().GetComponent<CameraDriver>();
    if (!driver) throw std::logic_error("the game camera has no driver");
    driver->HoldView();
    engine::Transform& camera = engine::Camera::main()->transform();
    camera.SetEulerAngles({view.pitch, view.yaw, 0});
    const engine::Vector3 middle{static_cast<float>(kMiddle.x), Tile(kMiddle).c, static_cast<float>(kMiddle.z)};
    camera.SetPosition(middle - 8.0f * camera.forward());
    Frames(1);
    Run(At(Click(), TopOf(kMiddle)));
    return "pitch " + std::to_string(view.pitch) + " yaw " + std::to_string(view.yaw);
  }
  // Taps an arrow: the step it made on the map and on the screen.
  std::pair<TileKey, engine::Vector2> Step(const char* key, const std::string& seen) {
    const TileKey before = editor().currentSelection;
    Tap(key);
    const TileKey after = editor().currentSelection;
    const TileKey moved{after.x - before.x, after.z - before.z};
    EXPECT_TRUE(Neighbours(before, after)) << key << " " << seen << ": moved " << moved.x << "," << moved.z;
    return {moved, TopOf(after) - TopOf(before)};
  }
};

TEST_F(DiagonalViewTest, BetweenTwoAxesEachArrowStepsAlongTheGridAndAllFourDiffer) {
  Play();
  Pause();
  const DiagonalView views[] = {{30, 45},  {30, 135}, {30, 225},     {30, 315},     {30, -45}, {60, 45}, {10, 135},
                                {80, 225}, {45, 315}, {30, 44.999f}, {30, 45.001f}, {20, 45},  {30, 90}, {30, 0}};
  for (const DiagonalView& view : views) {
    const std::string seen = LookAtMiddle(view);
    ASSERT_EQ(editor().currentSelection, kMiddle) << seen;
    const auto step = [&](const char* key) { return Step(key, seen); };
    const auto [up, upOnScreen] = step("UpArrow");
    const auto [right, rightOnScreen] = step("RightArrow");
    const auto [down, downOnScreen] = step("DownArrow");
    const auto [left, leftOnScreen] = step("LeftArrow");
    EXPECT_EQ(up.x * right.x + up.z * right.z, 0) << "up and right go the same line, " << seen;
    EXPECT_EQ(down, (TileKey{-up.x, -up.z})) << seen;
    EXPECT_EQ(left, (TileKey{-right.x, -right.z})) << seen;
    EXPECT_GT(upOnScreen.y, 0) << seen;
    EXPECT_GT(rightOnScreen.x, 0) << seen;
    EXPECT_LT(downOnScreen.y, 0) << seen;
    EXPECT_LT(leftOnScreen.x, 0) << seen;
  }
}

// A view a hair either side of the diagonal (a camera easing to rest there) is a tie, settled
// the same way each time: the arrows do not swap axes between one press and the next.
TEST_F(DiagonalViewTest, AViewAtTheDiagonalStepsTheSameWayEitherSideOfIt) {
  Play();
  Pause();
  for (float diagonal : {45.0f, 135.0f, 225.0f, 315.0f}) {
    std::optional<TileKey> firstUp;
    std::optional<TileKey> firstRight;
    for (float off : {-0.3f, -0.01f, 0.0f, 0.01f, 0.3f}) {
      const std::string seen = LookAtMiddle({30, diagonal + off});
      ASSERT_EQ(editor().currentSelection, kMiddle) << seen;
      const TileKey up = Step("UpArrow", seen).first;
      const TileKey right = Step("RightArrow", seen).first;
      if (!firstUp) firstUp = up, firstRight = right;
      EXPECT_EQ(up, *firstUp) << seen;
      EXPECT_EQ(right, *firstRight) << seen;
    }
  }
}

TEST_F(EditorKeysTest, TheFirstArrowStartsAtTheMarbleAndTheEdgeOfTheTerrainStopsIt) {
  Play();
  Pause();
  // Nobody chose a tile yet: the selection is the marble's tile, in sight (not the corner).
  EXPECT_EQ(editor().currentSelection, (TileKey{1, 1}));
  Tap("UpArrow");
  EXPECT_TRUE(Neighbours(editor().currentSelection, TileKey{1, 1}))
      << editor().currentSelection.x << "," << editor().currentSelection.z;

  // Walked to the edge of the 8 by 8 grid, it stays on the last tile.
  for (int i = 0; i < 12; ++i) Tap("DownArrow");
  const TileKey edge = editor().currentSelection;
  EXPECT_TRUE(edge.x == 0 || edge.x == 7 || edge.z == 0 || edge.z == 7) << edge.x << "," << edge.z;
  Tap("DownArrow");
  EXPECT_EQ(editor().currentSelection, edge);
}

TEST_F(EditorKeysTest, EditKeysAreReportedOnceEachAndOnlyWhilePaused) {
  int edits = 0;
  Play([&] { editor().keyEdited = [&] { ++edits; }; });
  for (const char* key : {"U", "D", "L"}) Tap(key);
  EXPECT_EQ(edits, 0) << "the editor is idle while the game runs";
  Pause();
  Run(At(Click(), TopOf(kMiddle)));
  for (const char* key : {"UpArrow", "LeftArrow"}) Tap(key);
  EXPECT_EQ(edits, 0) << "moving the selection is no edit";
  for (const char* key : {"U", "D", "L"}) Tap(key);
  EXPECT_EQ(edits, 3);
}

// Pausing shows no frame on a tile nobody chose; an arrow key or a click chooses one, and the
// walk-through's editing steps show the tile it starts from.
struct FrameCase {
  const char* name;
  bool arrow;  // an arrow key chooses the tile next to the marble's
  bool click;  // a click chooses kMiddle
  bool asked;  // the walk-through asks for a tile
  bool shown;
};

class SelectionFrame : public EditorKeysTest, public testing::WithParamInterface<FrameCase> {};

TEST_P(SelectionFrame, ShowsOnlyOnceATileIsChosenOrAsked) {
  const FrameCase& c = GetParam();
  Play();
  Pause();
  editor().showUnchosen = c.asked;
  if (c.arrow) Tap("RightArrow");
  if (c.click) Run(At(Click(), TopOf(kMiddle)));
  Frames(3);
  EXPECT_EQ(Highlight().tile.has_value(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Editor, SelectionFrame,
                         testing::Values(FrameCase{"aPauseAlone", false, false, false, false},
                                         FrameCase{"anArrowKey", true, false, false, true},
                                         FrameCase{"aClickOnATile", false, true, false, true},
                                         FrameCase{"theWalkThroughAsking", false, false, true, true}),
                         [](const testing::TestParamInfo<FrameCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace orbwander::test
