/*
 * Plays the small level, pauses it and feeds taps and clicks aimed at screen points, to check
 * which of them make the editor select a tile and what the picking ray passes through on its way.
 * The outcome is read from the editor's currentSelection and from the highlight as it is drawn.
 * Play has to come before Pause, and both before a tap, because the editor is idle while the game
 * runs. Where a tap must leave the selection alone, currentSelection holds kUntouched beforehand,
 * so that a wrong pick shows up as a changed key.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editor/Editor.h"
#include "editor/EditorPlayEnv.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "mapview/MapManager.h"

namespace orbwander::test {
namespace {

using engine::GameObject;

constexpr TileKey kUntouched{0, 0};  // the editor's first selection
constexpr TileKey kTile{3, 5};       // far from the marble (1, 1) and the targets

std::shared_ptr<engine::Texture> Tex(const std::string& name) { return engine::Texture::Load("Texture/" + name); }

// A full-screen picture on the interface's canvas, as the screen's buttons are.
GameObject* Overlay() {
  // The canvas comes with the game scene, so this is for use after Play. The caller destroys the
  // returned object itself.
  GameObject* panel = GameObject::Find("GUI");
  GameObject* button = GameObject::Create("Cover", panel);
  engine::RectTransform& rect = engine::RectTransform::Of(*button);
  // Anchors at opposite corners with no extra size stretch the picture over its whole parent, so
  // it covers whatever point the tile is shown at.
  rect.SetAnchors({0, 0}, {1, 1});
  rect.SetSizeDelta({0, 0});
  button->AddComponent<engine::Image>();
  return button;
}

TEST_F(EditorPlayTest, ATapSelectsTheTileUnderThePointerAndADragOrTheInterfaceDoesNot) {
  struct Case {
    const char* name;
    const char* script;  // {x}, {y}: the tile's top on screen
    bool overInterface;
    bool selects;
  };
  // The two mouse drags differ in where the button comes up: one pixel off the press is already a
  // drag, while a trip of 30 pixels that ends on the starting point still counts as a click. The
  // two-finger row keeps its first finger still, so it is the second finger that rules the tap
  // out.
  const Case cases[] = {
      {"mouse click", "f1 mouse move {x} {y}\nf1 mouse click 0\n", false, true},
      {"mouse released a pixel away", "f1 mouse move {x} {y}\nf1 mouse down 0\nf2 mouse move {x1} {y}\nf2 mouse up 0\n",
       false, false},
      {"mouse dragged away and back",
       "f1 mouse move {x} {y}\nf1 mouse down 0\nf2 mouse move {x30} {y}\n"
       "f3 mouse move {x} {y}\nf3 mouse up 0\n",
       false, true},
      {"finger tap", "f1 touch 0 began {x} {y}\nf2 touch 0 ended {x} {y}\n", false, true},
      {"finger moved before lifting",
       "f1 touch 0 began {x} {y}\nf2 touch 0 moved {x30} {y}\nf3 touch 0 ended {x30} {y}\n", false, false},
      {"two fingers",
       "f1 touch 0 began {x} {y}\nf1 touch 1 began {x30} {y}\nf2 touch 0 ended {x} {y}\n"
       "f2 touch 1 ended {x30} {y}\n",
       false, false},
      {"click on the interface", "f1 mouse move {x} {y}\nf1 mouse click 0\n", true, false},
  };
  Play();
  Pause();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one scene. Without this reset, a row that selects nothing would still find
    // kTile from the row before it and fail.
    editor().currentSelection = kUntouched;
    GameObject* cover = c.overInterface ? Overlay() : nullptr;
    Run(At(c.script, TopOf(kTile)));
    // Removed at once, not at the end of a frame, so the cover cannot catch the pointer of a later
    // row.
    if (cover) engine::DestroyImmediate(cover);

    const TileKey expected = c.selects ? kTile : kUntouched;
    EXPECT_EQ(editor().currentSelection, expected);
    // The highlight lies over the tile picked; the tile itself keeps its own look.
    const Shown shown = Highlight();
    // The tile is an optional, and an empty one is unequal to kTile. A row that selects nothing
    // therefore passes with no highlight at all as well as with one lying elsewhere.
    EXPECT_EQ(shown.tile == kTile, c.selects);
    if (c.selects) {
      EXPECT_EQ(shown.color, Editor::green);
    }
    EXPECT_EQ(Side(kTile, "UP").material().GetColor("_Color"), Editor::white);
    EXPECT_EQ(Side(kTile, "UP").material().mainTexture, Tex("tile-grey"));
  }
}

TEST_F(EditorPlayTest, ANewSelectionTakesTheHighlightAlong) {
  constexpr TileKey kOther{4, 3};
  Play();
  Pause();
  Run(At("f1 mouse move {x} {y}\nf1 mouse click 0\n", TopOf(kTile)));
  ASSERT_EQ(editor().currentSelection, kTile);
  Run(At("f1 mouse move {x} {y}\nf1 mouse click 0\n", TopOf(kOther)));
  EXPECT_EQ(editor().currentSelection, kOther);
  // The first click left kTile selected, so the second must move that key into previousSelection
  // as it stores kOther.
  EXPECT_EQ(editor().previousSelection, kTile);
  EXPECT_EQ(Highlight().tile, kOther);
  EXPECT_EQ(Highlight().color, Editor::green);
  EXPECT_EQ(world.FindAll(Editor::kHighlightName).size(), 1u);  // one highlight, moved
  EXPECT_EQ(Side(kTile, "UP").material().mainTexture, Tex("tile-grey"));
}

TEST_F(EditorPlayTest, ATapOnAWallSelectsItsTile) {
  Play();
  Pause();
  // Find a pixel whose picking ray meets an outer wall first.
  engine::Camera* camera = engine::Camera::main();
  std::optional<engine::Vector2> pixel;
  std::string tileName;
  // Samples the screen every 8 pixels, at pixel centres such as (8.5, 16.5). A filled pixel ends
  // both loops.
  for (int y = 0; y < camera->pixelHeight() && !pixel; y += 8) {
    for (int x = 0; x < camera->pixelWidth() && !pixel; x += 8) {
      const engine::Ray ray = camera->ScreenPointToRay(engine::Vector2(x + 0.5f, y + 0.5f));
      engine::RaycastHit hit;
      // Casting with the editor's own distance and layer mask makes the search meet the same
      // colliders as the editor's ray. With other values the wall found here might not be the one
      // the tap picks.
      if (!engine::Physics::Raycast(ray.origin, ray.direction, hit, editor().rayDistance, editor().maskLayer()))
        continue;
      const std::string& side = hit.gameObject->name();
      // Passes over tops, internal walls and objects without a parent. The parent test must stay
      // ahead of the lines below, which read the parent's name.
      if (side == "UP" || side.find("INTERNAL") != std::string::npos || !hit.gameObject->transform().parent()) continue;
      // Not the first selection, so the tap must change it.
      if (hit.gameObject->transform().parent()->gameObject().name() == "0,0") continue;
      pixel = engine::Vector2(x + 0.5f, y + 0.5f);
      tileName = hit.gameObject->transform().parent()->gameObject().name();
    }
  }
  ASSERT_TRUE(pixel.has_value()) << "no wall on screen";
  Run(At("f1 mouse move {x} {y}\nf1 mouse click 0\n", *pixel));
  // The search knows the tile by its object's name, so the selected key is turned into a name for
  // the comparison.
  EXPECT_EQ(MapManager::TileName(editor().currentSelection), tileName);
  EXPECT_NE(editor().currentSelection, kUntouched);
}

TEST_F(EditorPlayTest, TargetsAndNamedLayersAreSeenThroughAndOtherObjectsSelectNothing) {
  constexpr int kBlockerLayer = 9;
  engine::Layers::SetName(kBlockerLayer, "EditorBlocker");
  // Set in the callback so that the layer name is in place before the editor's first frame.
  Play([&] { editor().maskLayersString = {"EditorBlocker"}; });
  Pause();
  // The mask has one bit per layer, and a set bit means the ray can hit it. Layer 9 is bit 1u <<
  // 9, or 512, which must be clear here.
  EXPECT_EQ(editor().maskLayer() & (1u << engine::Layers::kIgnoreRaycast), 0u);
  EXPECT_EQ(editor().maskLayer() & (1u << kBlockerLayer), 0u);
  EXPECT_NE(editor().maskLayer() & (1u << engine::Layers::kDefault), 0u);

  // A target stands on (6, 6): the tap goes through it to the ground.
  GameObject* target = nullptr;
  for (GameObject* t : GameObject::FindGameObjectsWithTag("Target")) {
    if (glm::distance(t->transform().position(), engine::Vector3(6, 1.5f, 6)) < 0.1f) target = t;
  }
  ASSERT_NE(target, nullptr);
  Run(At("f1 mouse move {x} {y}\nf1 mouse click 0\n", ScreenOf(target->transform().position())));
  const TileKey picked = editor().currentSelection;
  // The target's centre is at height 1.5 and the ground at 1, so a slanting ray lands a little
  // beyond (6, 6). One tile of difference is allowed each way: (6, 7) passes, (6, 8) does not.
  EXPECT_TRUE(std::abs(picked.x - 6) <= 1 && std::abs(picked.z - 6) <= 1) << picked.x << "," << picked.z;

  // A box in front of a tile, held by an object that is not a tile.
  GameObject* holder = GameObject::Create("Decorations");
  GameObject* box = GameObject::Create("Box", holder);
  // With a size of 0.6 the box reaches from height 1.0 to 1.6 above the middle of kTile, so a ray
  // aimed at the tile's top from above has to cross it.
  box->transform().SetPosition({3, 1.3f, 5});
  box->AddComponent<engine::BoxCollider>()->SetSize({0.6f, 0.6f, 0.6f});
  box->SetLayer(kBlockerLayer);
  editor().currentSelection = kUntouched;
  Run(At("f1 mouse move {x} {y}\nf1 mouse click 0\n", TopOf(kTile)));
  EXPECT_EQ(editor().currentSelection, kTile) << "the ignored layer stopped the ray";

  // On a picked layer the box is hit; its holder's name is not a tile key: nothing changes.
  box->SetLayer(engine::Layers::kDefault);
  // The tap before this one selected kTile, so the key is put back to make a refused pick visible.
  editor().currentSelection = kUntouched;
  {
    engine::LogCapture log;
    Run(At("f1 mouse move {x} {y}\nf1 mouse click 0\n", TopOf(kTile)));
    EXPECT_TRUE(log.Contains("Decorations")) << log.text();
  }
  EXPECT_EQ(editor().currentSelection, kUntouched);

  // Nor does an object without a parent (the marble).
  Run(At("f1 mouse move {x} {y}\nf1 mouse click 0\n", ScreenOf(marble().transform().position())));
  EXPECT_EQ(editor().currentSelection, kUntouched);
  engine::Layers::SetName(kBlockerLayer, "");
}

}  // namespace
}  // namespace orbwander::test
