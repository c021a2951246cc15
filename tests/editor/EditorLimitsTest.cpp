#include <gtest/gtest.h>

#include <string>

#include "core/GameState.h"
#include "editor/Editor.h"
#include "editor/EditorPlayEnv.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "mapview/MapManager.h"
#include "serial/XmlReader.h"
#include "terrain/VornMap.h"
#include "terrain/VornMapFile.h"
#include "terrain/VornMapLimits.h"
#include "terrain/VornTile.h"

namespace orbwander::test {
namespace {

constexpr TileKey kTile{3, 5};  // far from the marble (1, 1) and the targets (6, 1), (6, 6)

std::string Click() { return "f1 mouse move {x} {y}\nf1 mouse click 0\n"; }

class EditorLimitsTest : public EditorPlayTest {
 protected:
  VornTile& Editable(TileKey key) const { return MapManager::Instance()->getMap()->map.At(key); }
  void MakeFlat(TileKey key, float height) const {
    VornTile& tile = Editable(key);
    tile.c = tile.nw = tile.ne = tile.sw = tile.se = height;
  }
  std::uint64_t UpVersion(TileKey key) const {
    return Side(key, "UP").gameObject().GetComponent<engine::MeshFilter>()->mesh()->version();
  }
  // Taps the key and tells whether the tile's top was rebuilt.
  bool Tap(const std::string& key) {
    const std::uint64_t before = UpVersion(kTile);
    Run("f1 key tap " + key + "\n");
    return UpVersion(kTile) != before;
  }
};

TEST_F(EditorLimitsTest, AnEditBeyondTheHeightsALevelMayHoldIsRefused) {
  const float top = VornMapLimits::kHeight - Editor::kLevelStep / 2;
  struct Case {
    const char* what;
    float flat;
    const char* refused;  // the key that would leave the limits
    const char* allowed;  // the one back towards them
    float after;          // the tile's height after the allowed one
  };
  const Case cases[] = {
      {"raising at the top", top, "U", "D", top - Editor::kLevelStep},
      {"lowering at the bottom", -top, "D", "U", -top + Editor::kLevelStep},
  };
  Play();
  Pause();
  Run(At(Click(), TopOf(kTile)));
  ASSERT_EQ(editor().currentSelection, kTile);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeFlat(kTile, c.flat);
    engine::LogCapture log;
    EXPECT_FALSE(Tap(c.refused));
    for (const float h : {Tile(kTile).c, Tile(kTile).nw, Tile(kTile).ne, Tile(kTile).sw, Tile(kTile).se}) {
      EXPECT_EQ(h, c.flat);
    }
    EXPECT_TRUE(log.Contains("refused")) << log.text();
    // What the game would save now still loads as a level.
    EXPECT_NO_THROW(VornMapFile::ReadLevel(VornMapFile::Write(*MapManager::Instance()->getMap())));

    EXPECT_TRUE(Tap(c.allowed));
    EXPECT_NEAR(Tile(kTile).c, c.after, 1e-3f);
    MakeFlat(kTile, 1.0f);
  }
}

TEST_F(EditorLimitsTest, EditsWithinTheLimitsGoOnAsBefore) {
  Play();
  Pause();
  Run(At(Click(), TopOf(kTile)));
  MakeFlat(kTile, VornMapLimits::kHeight - 2 * Editor::kLevelStep);
  EXPECT_TRUE(Tap("U"));  // a pyramid whose centre is at the limit itself
  EXPECT_EQ(Tile(kTile).c, VornMapLimits::kHeight - Editor::kLevelStep);
  EXPECT_TRUE(Tap("L"));
  EXPECT_TRUE(VornMapLimits::TileFits(Tile(kTile)));
}

}  // namespace
}  // namespace orbwander::test
