#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <thread>

#include "core/GameState.h"
#include "editor/Editor.h"
#include "editor/EditorPlayEnv.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "terrain/VornMap.h"
#include "terrain/VornTile.h"

namespace orbwander::test {
namespace {

using engine::GameObject;
using engine::Vector3;

constexpr TileKey kTile{3, 5};  // far from the marble (1, 1) and the targets (6, 1), (6, 6)
constexpr float kTol = 1e-4f;
// The centre reading of a tile whose centre is 1.5 over corners at 1: 0.70711 x 1.5 + 0.29289 x 1.
constexpr float kPyramidReading = 1.353555f;

std::shared_ptr<engine::Texture> Tex(const std::string& name) { return engine::Texture::Load("Texture/" + name); }

std::string Click() { return "f1 mouse move {x} {y}\nf1 mouse click 0\n"; }

class EditorEditingTest : public EditorPlayTest {
 protected:
  std::uint64_t UpVersion(TileKey key) const {
    return Side(key, "UP").gameObject().GetComponent<engine::MeshFilter>()->mesh()->version();
  }
  std::map<std::pair<std::int64_t, std::int64_t>, std::uint64_t> Versions() const {
    std::map<std::pair<std::int64_t, std::int64_t>, std::uint64_t> versions;
    for (std::int64_t x = 0; x < 8; ++x) {
      for (std::int64_t z = 0; z < 8; ++z) versions[{x, z}] = UpVersion({x, z});
    }
    return versions;
  }
  // Runs the single frame in which the key goes down, then lets it go.
  bool KeyRebuilds(const std::string& key, TileKey watched) {
    const std::uint64_t before = UpVersion(watched);
    Feed("f1 key tap " + key + "\n");
    Frames(1);
    const bool rebuilt = UpVersion(watched) != before;
    Frames(1);
    return rebuilt;
  }
  // Tiles whose top was rebuilt since `before`: exactly the 3 by 3 block around `centre`.
  void ExpectRebuiltBlock(const std::map<std::pair<std::int64_t, std::int64_t>, std::uint64_t>& before,
                          TileKey centre) {
    for (const auto& [key, version] : Versions()) {
      const bool inBlock = std::abs(key.first - centre.x) <= 1 && std::abs(key.second - centre.z) <= 1;
      EXPECT_EQ(version != before.at(key), inBlock) << "tile " << key.first << "," << key.second;
    }
  }
  void ExpectCorners(const VornTile& tile, float nw, float ne, float sw, float se) {
    EXPECT_NEAR(tile.nw, nw, kTol);
    EXPECT_NEAR(tile.ne, ne, kTol);
    EXPECT_NEAR(tile.sw, sw, kTol);
    EXPECT_NEAR(tile.se, se, kTol);
  }
};

TEST_F(EditorEditingTest, RaiseLowerAndSmoothReshapeTheTileAndRebuildItsBlockInTheSameFrame) {
  Play();
  Pause();
  Run(At(Click(), TopOf(kTile)));
  ASSERT_EQ(editor().currentSelection, kTile);

  // U: a flat tile becomes a low pyramid, its block redrawn within the key's frame.
  auto before = Versions();
  Feed("f1 key tap U\n");
  Frames(1);
  EXPECT_NEAR(Tile(kTile).c, 1.5f, kTol);
  ExpectCorners(Tile(kTile), 1, 1, 1, 1);
  ExpectRebuiltBlock(before, kTile);
  Frames(1);
  // The highlight follows the raised top, over it: its middle stands up with the centre.
  EXPECT_EQ(Highlight().color, Editor::green);
  EXPECT_EQ(Highlight().tile, kTile);
  EXPECT_GT(Highlight().lowest, 1.0f);
  EXPECT_GT(Highlight().highest, 1.5f);

  // D: flat at the centre reading less 0.5.
  before = Versions();
  Feed("f1 key tap D\n");
  Frames(2);
  EXPECT_NEAR(Tile(kTile).c, kPyramidReading - 0.5f, kTol);
  ExpectCorners(Tile(kTile), kPyramidReading - 0.5f, kPyramidReading - 0.5f, kPyramidReading - 0.5f,
                kPyramidReading - 0.5f);
  ExpectRebuiltBlock(before, kTile);

  // L on the east neighbour pulls the lowered tile's two adjoining corners up to it.
  constexpr TileKey kEast{4, 5};
  Run(At(Click(), TopOf(kEast)));
  ASSERT_EQ(editor().currentSelection, kEast);
  before = Versions();
  Feed("f1 key tap L\n");
  Frames(2);
  ExpectCorners(Tile(kEast), 1, 1, 1, 1);
  ExpectCorners(Tile(kTile), kPyramidReading - 0.5f, 1, kPyramidReading - 0.5f, 1);
  ExpectRebuiltBlock(before, kEast);
}

TEST_F(EditorEditingTest, TilesNearTheMarbleOrATargetAreLockedAndShowIt) {
  struct Case {
    const char* name;
    std::optional<Vector3> marble;  // none: no marble in the scene
    std::optional<Vector3> target;
    engine::Vector4 shown;  // white: nothing painted
    bool levels;            // U and D change the tile
    bool smooths;           // L does
  };
  const Vector3 away{1, 1.5f, 1};
  const Case cases[] = {
      {"marble 0.9 away in x and z", Vector3{3.9f, 1.5f, 5.9f}, std::nullopt, Editor::red, false, false},
      {"marble 1 away", Vector3{4, 1.5f, 5}, std::nullopt, Editor::yellow, true, false},
      {"marble 2 away", Vector3{3, 1.5f, 3}, std::nullopt, Editor::yellow, true, false},
      {"marble 2.5 away", Vector3{5.5f, 1.5f, 5}, std::nullopt, Editor::green, true, true},
      {"target on the tile", away, Vector3{3.2f, 1.5f, 5.3f}, Editor::red, false, false},
      {"target on the next tile", away, Vector3{4, 1.5f, 5}, Editor::yellow, true, false},
      {"target 1.25 away", away, Vector3{4.25f, 1.5f, 5}, Editor::green, true, true},
      {"nothing near", away, std::nullopt, Editor::green, true, true},
      {"no marble", std::nullopt, Vector3{3, 1.5f, 5}, Editor::white, true, true},
  };
  Play();
  Pause();
  editor().currentSelection = kTile;
  GameObject& ball = marble();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ball.SetActive(true);
    ball.transform().SetPosition(c.marble.value_or(away));
    if (!c.marble) ball.SetActive(false);
    GameObject* probe = nullptr;
    if (c.target) {
      probe = GameObject::Create("Probe");
      probe->SetTag("Target");
      probe->transform().SetPosition(*c.target);
    }

    const float centre = Tile(kTile).c;
    EXPECT_EQ(KeyRebuilds("U", kTile), c.levels);
    EXPECT_EQ(Tile(kTile).c != centre, c.levels);
    EXPECT_EQ(KeyRebuilds("D", kTile), c.levels);
    EXPECT_EQ(KeyRebuilds("L", kTile), c.smooths);
    Frames(1);
    EXPECT_EQ(Highlight().color, c.shown);
    if (c.marble) {
      EXPECT_EQ(ball.transform().position(), *c.marble);
    }

    if (probe) engine::DestroyImmediate(probe);
  }
  ball.SetActive(true);
}

// Lowered twice, the start tile would be saved at 0 and read back as a hole; the spawn point
// (moved onto a collected target) likewise. Both are kept like a target's tile, whether the
// marble is near or not.
TEST_F(EditorEditingTest, TheStartTileAndTheSpawnPointAreLockedLikeATargetsTile) {
  struct Case {
    const char* name;
    TileKey tile;
    engine::Vector4 shown;
    bool levels;
    bool smooths;
  };
  constexpr TileKey kStart{1, 1};
  constexpr TileKey kSpawn{3, 6};
  const Case cases[] = {
      {"the start tile", kStart, Editor::red, false, false},
      {"next to the start tile", {2, 1}, Editor::yellow, true, false},
      {"the spawn point's tile", kSpawn, Editor::red, false, false},
      {"next to the spawn point", {3, 5}, Editor::yellow, true, false},
      {"clear of both", {3, 3}, Editor::green, true, true},
  };
  Play();
  Pause();
  marble().transform().SetPosition(Vector3{6.5f, 1.5f, 3.5f});  // far from every tile tried
  GameObject* spawn = world.Find(Editor::kSpawnPointName);
  ASSERT_NE(spawn, nullptr);
  spawn->transform().SetPosition(Vector3{3, 1.5f, 6});
  Frames(120);  // the camera follows the moved marble even while paused: let it settle
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Run(At(Click(), TopOf(c.tile)));
    ASSERT_EQ(editor().currentSelection, c.tile);
    const float centre = Tile(c.tile).c;
    EXPECT_EQ(KeyRebuilds("D", c.tile), c.levels);
    EXPECT_EQ(KeyRebuilds("D", c.tile), c.levels);
    EXPECT_EQ(Tile(c.tile).c != centre, c.levels);
    EXPECT_EQ(KeyRebuilds("L", c.tile), c.smooths);
    Frames(1);
    EXPECT_EQ(Highlight().color, c.shown);
    EXPECT_EQ(Highlight().tile, c.tile);
  }
}

TEST_F(EditorEditingTest, WhileTheGameRunsTheEditorDoesNothingAndTheTileLooksAsUsual) {
  constexpr TileKey kBorder{0, 5};  // has a wall on the west edge
  Play();
  const std::vector<GameObject*> panels = world.FindAll(Editor::kPanelFallbackName);
  ASSERT_EQ(panels.size(), 1u);
  GameObject* panel = panels.front();
  Frames(1);
  EXPECT_FALSE(panel->activeSelf());
  Pause();
  EXPECT_TRUE(panel->activeSelf());
  Run(At(Click(), TopOf(kBorder)));
  ASSERT_EQ(editor().currentSelection, kBorder);
  engine::MeshRenderer* wall = OuterWall(kBorder);
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(Highlight().tile, kBorder);
  EXPECT_EQ(Highlight().color, Editor::green);

  gs().Resume();
  Frames(1);
  EXPECT_FALSE(panel->activeSelf());
  const auto expectOwnLook = [&] {
    EXPECT_EQ(Highlight().tile, std::nullopt);
    EXPECT_EQ(Side(kBorder, "UP").material().GetColor("_Color"), Editor::white);
    EXPECT_EQ(Side(kBorder, "UP").material().mainTexture, Tex("tile-grey"));
    EXPECT_EQ(wall->material().GetColor("_Color"), Editor::white);
    EXPECT_EQ(wall->material().mainTexture, Tex("wall-yellow"));
  };
  expectOwnLook();

  const auto versions = Versions();
  Run("f1 key tap U\nf3 key tap D\nf5 key tap L\n");
  Run(At(Click(), TopOf({3, 5})));
  EXPECT_EQ(gs().state, State::RUNNING);
  EXPECT_EQ(editor().currentSelection, kBorder);
  EXPECT_EQ(Versions(), versions);
  EXPECT_NEAR(Tile(kBorder).c, 1, kTol);
  ExpectCorners(Tile(kBorder), 1, 1, 1, 1);
  expectOwnLook();
}

TEST_F(EditorEditingTest, AnEditIsInTheLevelFileAfterTheNextCollectedTarget) {
  Play();
  Pause();
  Run(At(Click(), TopOf(kTile)));
  ASSERT_EQ(editor().currentSelection, kTile);
  Run("f1 key tap U\n");
  ASSERT_NEAR(Tile(kTile).c, 1.5f, kTol);
  const std::filesystem::path file = DataFile("level1.xml");
  // The unedited copy of the packaged level was written on the first play.
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_NEAR(VornMap::Load(file.string())->map.At(kTile).c, 1, kTol);

  gs().Resume();
  Feed("f1 key down RightArrow\n");
  for (int i = 0; i < 300 && gs().currenttarget < 1; ++i) Frames(1);
  ASSERT_EQ(gs().currenttarget, 1);

  // The write lands on a worker; give it a moment without running frames.
  std::unique_ptr<VornMap> saved;
  for (int i = 0; i < 400; ++i) {
    saved = VornMap::Load(file.string());
    if (saved && saved->map.Contains(kTile) && saved->map.At(kTile).c > 1.25f) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_NE(saved, nullptr);
  EXPECT_NEAR(saved->map.At(kTile).c, 1.5f, kTol);
  ExpectCorners(saved->map.At(kTile), 1, 1, 1, 1);
}

}  // namespace
}  // namespace orbwander::test
