/*
 * Checks the objects that stand for a map's tiles: a root for the level, a child for each drawn
 * tile named by its coordinates, and under that a child for each side with its mesh, renderer and,
 * on outer sides, collider. Loading a level draws its start tile within the call, and the tests
 * draw, rebuild or destroy more through the map and its manager. Changes to the map's tile data
 * show only after a redraw, while destroyed objects last until the frame ends, so the tests run
 * frames just where that matters. Textures are recognised by the red value of their single pixel.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MapViewTestEnv.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "terrain/TileKey.h"
#include "terrain/VornMap.h"

namespace orbwander::test {
namespace {

using engine::GameObject;
using engine::MeshCollider;
using engine::MeshFilter;
using engine::MeshRenderer;
using engine::Vector3;

// Which test texture a renderer shows: its red channel, 0 for none.
int TextureMark(const MeshRenderer& renderer) {
  // The first byte is enough because the test textures are one pixel in size. Their red values
  // start at 10, so 0 can stand for no texture.
  const auto& texture = renderer.material().mainTexture;
  return texture ? texture->pixels()[0] : 0;
}

// A name without a test texture gives 0, the same as TextureMark gives for a renderer without one,
// so the two results can be compared directly.
int Mark(const char* name) {
  for (const TestTexture& t : kTestTextures) {
    if (std::string(t.name) == name) return t.red;
  }
  return 0;
}

// What one side of the start tile should look like; minY and maxY are the world heights its mesh
// spans.
struct SideCase {
  const char* side;
  const char* texture;  // by name; one without a test texture shows none
  bool transparent;
  bool collider;
  float minY;
  float maxY;
};

// The start tile (1, 1) of "packed" stands at 2 among neighbours at 1: every wall is drawn,
// the outer ones down to the neighbours' edges, the inner ones down to the depth.
TEST_F(MapViewTest, EachSideOfADrawnTileIsAnObjectWithItsMeshTextureShaderAndCollider) {
  // The top is flat at 2, so its lowest and highest points agree, and its inner face lies 0.01
  // below at 1.99. Outer walls span 1 to 2, from the neighbours' height up to the tile's own.
  const SideCase cases[] = {
      {"UP", "tile-red", false, true, 2.0f, 2.0f},
      {"INTERNALUP", "tile-internal", true, false, 1.99f, 1.99f},
      {"NORTH", "wall-white", false, true, 1.0f, 2.0f},
      {"SOUTH", "wall-white", false, true, 1.0f, 2.0f},
      {"EAST", "wall-white", false, true, 1.0f, 2.0f},
      {"WEST", "wall-white", false, true, 1.0f, 2.0f},
      {"INTERNALNORTH", "wall-internal", true, false, -101.0f, 2.0f},
      {"INTERNALSOUTH", "wall-internal", true, false, -101.0f, 2.0f},
      {"INTERNALEAST", "wall-internal", true, false, -101.0f, 2.0f},
      {"INTERNALWEST", "wall-internal", true, false, -101.0f, 2.0f},
  };
  MapManager* manager = MapManager::Instance();
  manager->LoadMap("packed");  // draws the start tile in the same call
  GameObject* root = GameObject::Find("packed");
  ASSERT_NE(root, nullptr);
  GameObject* tile = Child(*root, "1,1");
  ASSERT_NE(tile, nullptr);
  EXPECT_TRUE(tile->components().size() <= 1u) << "a tile object carries nothing of its own";
  EXPECT_EQ(Children(*tile).size(), std::size(cases));
  EXPECT_TRUE(manager->getMap()->map.At(TileKey{1, 1}).draw);

  for (const SideCase& c : cases) {
    SCOPED_TRACE(c.side);
    GameObject* side = Child(*tile, c.side);
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->layer(), 0);
    // The object stays at the origin with scale 1 because the mesh vertices already hold world
    // coordinates; moving it as well would shift the side twice.
    EXPECT_EQ(side->transform().position(), Vector3(0, 0, 0));
    EXPECT_EQ(side->transform().lossyScale(), Vector3(1, 1, 1));
    auto* filter = side->GetComponent<MeshFilter>();
    auto* renderer = side->GetComponent<MeshRenderer>();
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(filter->mesh(), nullptr);
    const engine::Mesh& mesh = *filter->mesh();
    // A flat side is a quad: four corners and two triangles, hence six indices.
    ASSERT_EQ(mesh.vertices().size(), 4u);
    EXPECT_EQ(mesh.triangles().size(), 6u);
    EXPECT_EQ(mesh.uv().size(), 4u);
    EXPECT_EQ(mesh.normals().size(), 4u);
    EXPECT_NEAR(mesh.bounds().min().y, c.minY, 1e-4f);
    EXPECT_NEAR(mesh.bounds().max().y, c.maxY, 1e-4f);
    // Half a tile of tolerance lets in walls, whose plane lies off the tile's centre.
    EXPECT_NEAR(mesh.bounds().center.x, 1.0f, 0.5f) << "world coordinates around the tile";
    EXPECT_EQ(TextureMark(*renderer), Mark(c.texture));
    ASSERT_NE(renderer->material().shader(), nullptr);
    EXPECT_EQ(renderer->material().shader()->name(),
              c.transparent ? engine::Shader::kTransparentVertexLit : engine::Shader::kDiffuse);
    EXPECT_EQ(renderer->interior(), c.transparent) << "the see-through sides are the inner ones";
    auto* collider = side->GetComponent<MeshCollider>();
    EXPECT_EQ(collider != nullptr, c.collider);
    if (collider) {
      EXPECT_EQ(collider->mesh(), filter->mesh()) << "drawing and collision share the mesh";
    }
  }
  // One cached texture per name, shared by every side that shows it.
  EXPECT_EQ(manager->textureCache.size(), 4u);
  // Both walls show "wall-white", so equal pointers mean that one texture object serves both. The
  // table's four different names account for the four cache entries.
  EXPECT_EQ(Child(*tile, "NORTH")->GetComponent<MeshRenderer>()->material().mainTexture,
            Child(*tile, "WEST")->GetComponent<MeshRenderer>()->material().mainTexture);

  // The top is solid ground for rays; the see-through underside is not in the way.
  engine::RaycastHit hit;
  // The ray starts at height 10 and meets the top at 2, which makes the distance 8. The face at
  // 1.99 has no collider and cannot be what it hits.
  ASSERT_TRUE(engine::Physics::Raycast(Vector3(1, 10, 1), Vector3(0, -1, 0), hit, 20));
  EXPECT_EQ(hit.gameObject->name(), "UP");
  EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);
}

// In "packed" the start tile (1, 1) stands at 2 and (2, 2) at 1.5 among tiles at 1, by a hole
// at (0, 2). A wall down the side of a higher drawn neighbour lies inside that column: it is
// drawn only as an inside face, keeps its collider, and is drawn again once the neighbour goes.
TEST_F(MapViewTest, AWallInsideAHigherNeighboursColumnIsDrawnOnlyAsAnInsideFace) {
  // The two flags are the expected interior() of the wall's renderer, first with every tile drawn
  // and then with (1, 1) destroyed.
  struct WallCase {
    TileKey tile;
    const char* side;
    bool hidden;         // all drawn
    bool hiddenWithout;  // (1, 1) taken away
  };
  // The pairs show the directions: NORTH faces larger z, WEST larger x and EAST smaller x. For
  // example, the WEST wall of (0, 1) faces (1, 1), whose height of 2 covers it, so it is an inside
  // face until that tile goes.
  const WallCase cases[] = {
      {{1, 0}, "NORTH", true, false},  // towards (1, 1)
      {{1, 2}, "SOUTH", true, false},  {{0, 1}, "WEST", true, false},
      {{2, 1}, "EAST", true, false},   {{2, 1}, "NORTH", true, true},  // towards (2, 2), which stays
      {{1, 1}, "NORTH", false, false},                                 // over lower neighbours: seen
      {{1, 1}, "EAST", false, false},  {{2, 2}, "SOUTH", false, false},
      {{0, 1}, "NORTH", false, false},  // over the hole
  };
  MapManager* manager = MapManager::Instance();
  manager->LoadMap("packed");
  VornMap& map = *manager->getMap();
  // Loading draws only the start tile at once and queues the others. Whether a wall is hidden
  // depends on which neighbours are drawn, so the queue must be empty before walls are compared.
  ASSERT_TRUE(FramesUntil([&] { return map.addingKeys.empty(); }));
  GameObject* root = GameObject::Find("packed");
  ASSERT_NE(root, nullptr);
  auto wallOf = [&](const WallCase& c) -> GameObject* {
    GameObject* tile = Child(*root, MapManager::TileName(c.tile));
    return tile ? Child(*tile, c.side) : nullptr;
  };
  // A failed ASSERT returns from this lambda only: the remaining walls are skipped, but the test
  // itself carries on.
  auto expectWalls = [&](bool without) {
    for (const WallCase& c : cases) {
      // The destroyed tile's own walls are left out, as they no longer have anything to show.
      if (without && c.tile == TileKey{1, 1}) continue;
      SCOPED_TRACE(MapManager::TileName(c.tile) + " " + c.side + (without ? " without (1, 1)" : ""));
      GameObject* wall = wallOf(c);
      ASSERT_NE(wall, nullptr);
      EXPECT_EQ(wall->GetComponent<MeshRenderer>()->interior(), without ? c.hiddenWithout : c.hidden);
      EXPECT_NE(wall->GetComponent<MeshCollider>(), nullptr) << "the marble still meets it";
    }
  };
  expectWalls(false);

  // No frame runs before the next check, so the neighbours' walls must change within this call and
  // not when the tile object finally goes. The NORTH wall of (2, 1) stays an inside face, since
  // (2, 2) still covers it.
  manager->DestroyTile(TileKey{1, 1});
  expectWalls(true);

  // Drawn again after its neighbours: its top hides their walls once more.
  map.UpdateTile(1, 1, *manager);
  // The first expectations hold again, including those for the walls of (1, 1) itself.
  expectWalls(false);
}

TEST_F(MapViewTest, ABentTopHasFiveVerticesAndAMissingTextureDrawsWithNone) {
  MapManager* manager = MapManager::Instance();
  manager->LoadMap("packed");
  VornMap& map = *manager->getMap();
  map.UpdateTile(2, 2, *manager);  // c 1.5 over corners 1, 2, 1, 1.5: not planar
  map.UpdateTile(3, 0, *manager);  // "tile-orange" and "wall-yellow" have no texture resource

  GameObject* root = manager->gameobject.get();
  GameObject* bent = Child(*Child(*root, "2,2"), "UP");
  ASSERT_NE(bent, nullptr);
  const engine::Mesh& mesh = *bent->GetComponent<MeshFilter>()->mesh();
  ASSERT_EQ(mesh.vertices().size(), 5u);
  // Fifteen indices make five triangles over the five vertices, against two triangles over four
  // for a flat top.
  EXPECT_EQ(mesh.triangles().size(), 15u);
  EXPECT_EQ(mesh.vertices()[0], Vector3(2, 1.5f, 2)) << "the centre first";
  EXPECT_EQ(TextureMark(*bent->GetComponent<MeshRenderer>()), Mark("tile-grey"));

  GameObject* plain = Child(*Child(*root, "3,0"), "UP");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetComponent<MeshRenderer>()->material().mainTexture, nullptr);
  // The count is checked first because a name that was never looked up and one remembered as
  // having no texture are different things, and at() would throw for the former.
  ASSERT_EQ(manager->textureCache.count("tile-orange"), 1u) << "the miss is remembered";
  EXPECT_EQ(manager->textureCache.at("tile-orange"), nullptr);
}

TEST_F(MapViewTest, RebuildingASideKeepsItsObjectAndMeshButGivesItNewComponents) {
  MapManager* manager = MapManager::Instance();
  manager->LoadMap("packed");
  GameObject* tile = Child(*manager->gameobject.get(), "1,1");
  GameObject* up = Child(*tile, "UP");
  ASSERT_NE(up, nullptr);
  // Holding the shared pointer keeps this mesh alive, so a new mesh cannot turn up at the same
  // address and pass the comparison below.
  const std::shared_ptr<engine::Mesh> mesh = up->GetComponent<MeshFilter>()->mesh();
  up->GetComponent<MeshRenderer>()->material().color = engine::Vector4(1, 0, 0, 0.5f);  // a highlight

  // Setting the height redraws nothing by itself; the call after it rebuilds the side. The centre
  // is now at 3 over corners at 2, so the top needs its fifth vertex.
  manager->getMap()->map.At(TileKey{1, 1}).c = 3.0f;  // not planar any more
  manager->CreateOrUpdateSide(TileKey{1, 1}, "UP", true);

  EXPECT_EQ(CountSides(*manager->gameobject.get(), "UP"), 1);
  EXPECT_EQ(Child(*tile, "UP"), up);
  // No frame has run since the rebuild, so a count of one means the old component is already off
  // the object and not waiting for the frame's end.
  EXPECT_EQ(up->GetComponents<MeshFilter>().size(), 1u);
  EXPECT_EQ(up->GetComponents<MeshRenderer>().size(), 1u);
  EXPECT_EQ(up->GetComponents<MeshCollider>().size(), 1u);
  EXPECT_EQ(up->GetComponent<MeshFilter>()->mesh(), mesh) << "the mesh object is reused";
  EXPECT_EQ(mesh->vertices().size(), 5u) << "and rebuilt from the new heights";
  EXPECT_EQ(up->GetComponent<MeshCollider>()->mesh(), mesh);
  EXPECT_EQ(up->GetComponent<MeshRenderer>()->material().color, engine::Vector4(1, 1, 1, 1))
      << "a fresh material: the highlight is gone";
}

TEST_F(MapViewTest, TilesAtNegativeCoordinatesAreNamedWithMinusSigns) {
  // Three tiles each way from (-2, -13) cover x from -2 to 0 and z from -13 to -11. The start tile
  // (-1, -12) is the middle one and is drawn by the load itself, so no frame is needed.
  WriteFlatLevel("south", 3, 3, -2, -13, -1, -12);
  MapManager* manager = MapManager::Instance();
  manager->LoadMap("south");
  GameObject* tile = GameObject::Find("-1,-12");
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->transform().parent(), &manager->gameobject->transform());
  EXPECT_EQ(MapManager::TileName(TileKey{12, -3}), "12,-3");
}

TEST_F(MapViewTest, DestroyedSidesAndTilesGoAtTheEndOfTheFrame) {
  MapManager* manager = MapManager::Instance();
  manager->LoadMap("packed");
  VornMap& map = *manager->getMap();
  GameObject* root = manager->gameobject.get();
  // A Ref tests false once its object has been destroyed, which a plain pointer could not tell.
  engine::Ref<GameObject> tile = Child(*root, "1,1");
  engine::Ref<GameObject> north = Child(*tile.get(), "NORTH");
  engine::Ref<GameObject> up = Child(*tile.get(), "UP");

  manager->DestroyWall(TileKey{1, 1}, "NORTH");
  // A side name that does not exist is ignored: UP is still there after the frame.
  manager->DestroyWall(TileKey{1, 1}, "NOSUCHSIDE");
  manager->DestroyWall(TileKey{9, 9}, "UP");  // no such tile object: nothing happens
  EXPECT_TRUE(north) << "still there until the frame ends";
  Frames(1);
  EXPECT_FALSE(north);
  EXPECT_TRUE(up);

  manager->DestroyTile(TileKey{1, 1});
  // The map's flag and the object part ways until the frame ends: the tile already counts as not
  // drawn while its object still exists.
  EXPECT_FALSE(map.map.At(TileKey{1, 1}).draw) << "marked not drawn at once";
  EXPECT_TRUE(tile);
  Frames(1);
  EXPECT_FALSE(tile);
  // UP was never destroyed by name; it goes along with its tile.
  EXPECT_FALSE(up);
}

TEST_F(MapViewTest, ASideOrTileRedrawnInTheFrameItWasDestroyedStays) {
  MapManager* manager = MapManager::Instance();
  manager->LoadMap("packed");
  VornMap& map = *manager->getMap();

  manager->DestroyWall(TileKey{1, 1}, "NORTH");
  // The redraw has to call off the destruction asked for just before; otherwise the end of the
  // frame would take the new wall with it.
  manager->CreateOrUpdateSide(TileKey{1, 1}, "NORTH", true);
  Frames(1);
  GameObject* tile = Child(*manager->gameobject.get(), "1,1");
  ASSERT_NE(tile, nullptr);
  GameObject* north = Child(*tile, "NORTH");
  ASSERT_NE(north, nullptr);
  EXPECT_NE(north->GetComponent<MeshFilter>(), nullptr);
  EXPECT_NE(north->GetComponent<MeshCollider>(), nullptr);

  manager->DestroyTile(TileKey{1, 1});
  map.UpdateTile(1, 1, *manager);  // an edit in the same frame
  Frames(1);
  EXPECT_TRUE(map.map.At(TileKey{1, 1}).draw);
  // All objects of that name are gathered, because a search for one would miss a second tile left
  // beside the redrawn one.
  std::vector<GameObject*> tiles = engine::GameObject::FindAll("1,1");
  ASSERT_EQ(tiles.size(), 1u);
  // Ten is the start tile's full set, the five outer and five inner sides, so none was lost with
  // the cancelled destruction.
  EXPECT_EQ(Children(*tiles[0]).size(), 10u);
}

}  // namespace
}  // namespace orbwander::test
