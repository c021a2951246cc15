// The editor at the keyboard: the arrow keys move the selection the way they point on the
// screen, whichever way the camera looks, and U, D and L tell the walk-through they were used.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "camera/CameraDriver.h"
#include "core/GameState.h"
#include "editor/Editor.h"
#include "editor/EditorPlayEnv.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "terrain/TileKey.h"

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
  const ArrowCase arrows[] = {{"UpArrow", {0, 1}}, {"RightArrow", {1, 0}}, {"DownArrow", {0, -1}}, {"LeftArrow", {-1, 0}}};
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
      EXPECT_GT(glm::dot(moved, arrow.onScreen), 0.6f) << arrow.key << " turned " << turn << ": moved " << moved.x
                                                       << "," << moved.y;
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
