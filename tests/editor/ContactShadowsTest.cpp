// The shadows under the marble and the pieces, in the game scene on the flat test grid (tiles
// at height 1): where they lie, how they follow the height above the ground, the tile edges
// and the terrain's edits.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "content/ContactShadows.h"
#include "core/GameState.h"
#include "editor/EditorPlayEnv.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/scene/GameObject.h"
#include "mapview/MapManager.h"
#include "terrain/VornMap.h"
#include "terrain/VornTile.h"

namespace orbwander::test {
namespace {

using content::ContactShadows;
using engine::Vector2;
using engine::Vector3;

constexpr float kTol = 1e-3f;

// The part of the shadow mesh near a point of the ground (x, z): its vertices and what they show.
struct Patch {
  std::vector<Vector3> vertices;
  std::vector<Vector2> uv;
  float width() const {
    if (vertices.empty()) return 0;
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    for (const Vector3& v : vertices) {
      lo = std::min(lo, v.x);
      hi = std::max(hi, v.x);
    }
    return hi - lo;
  }
  // The texture cell drawn: 0 the darkest, each next one lighter.
  int level() const {
    Vector2 middle(0);
    for (const Vector2& at : uv) middle += at / static_cast<float>(uv.size());
    const int column = static_cast<int>(middle.x * ContactShadows::kCells);
    const int row = static_cast<int>((1.0f - middle.y) * ContactShadows::kCells);
    return row * ContactShadows::kCells + column;
  }
};

class ContactShadowsTest : public EditorPlayTest {
 protected:
  void SetUp() override {
    Play();
    marble().GetComponent<engine::Rigidbody>()->SetIsKinematic(true);  // stays where put
  }

  const engine::Mesh& ShadowMesh() const {
    engine::GameObject* object = world.Find(ContactShadows::kObjectName);
    if (!object) throw std::logic_error("no shadows in the scene");
    const engine::Mesh* mesh = object->GetComponent<ContactShadows>()->mesh();
    if (!mesh) throw std::logic_error("no shadow mesh yet");
    return *mesh;
  }
  Patch Near(float x, float z, float reach = 1.4f) const {
    Patch patch;
    const engine::Mesh& mesh = ShadowMesh();
    for (std::size_t i = 0; i < mesh.vertices().size(); ++i) {
      const Vector3& v = mesh.vertices()[i];
      if (std::abs(v.x - x) <= reach && std::abs(v.z - z) <= reach) {
        patch.vertices.push_back(v);
        patch.uv.push_back(mesh.uv()[i]);
      }
    }
    return patch;
  }
  void PutMarble(const Vector3& at) {
    marble().transform().SetPosition(at);
    Frames(1);
  }
  // Gives a tile one height all over and redraws it and its neighbours, as an edit does.
  void SetTileHeight(TileKey key, float height) {
    MapManager& map = *MapManager::Instance();
    VornTile& tile = map.getMap()->map.At(key);
    tile.c = tile.nw = tile.ne = tile.sw = tile.se = height;
    for (std::int64_t x = key.x - 1; x <= key.x + 1; ++x) {
      for (std::int64_t z = key.z - 1; z <= key.z + 1; ++z) map.getMap()->UpdateTile(x, z, map);
    }
  }
};

TEST_F(ContactShadowsTest, EveryPieceLaysOneOnTheGroundUnderIt) {
  // The marble, and the two targets at (6, 1) and (6, 6).
  PutMarble({3, 1.5f, 3});
  for (const Vector2& at : {Vector2(3, 3), Vector2(6, 1), Vector2(6, 6)}) {
    SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
    const Patch patch = Near(at.x, at.y, 1.0f);
    ASSERT_FALSE(patch.vertices.empty());
    for (const Vector3& v : patch.vertices) EXPECT_NEAR(v.y, 1 + ContactShadows::kLift, kTol);
  }
  // Nothing where no piece stands.
  EXPECT_TRUE(Near(1, 5, 0.5f).vertices.empty());
}

TEST_F(ContactShadowsTest, TheHigherThePieceTheSmallerAndLighterItsShadowUntilItIsGone) {
  float width = std::numeric_limits<float>::max();
  int level = -1;
  for (float above : {0.0f, 1.0f, 2.0f, 3.0f}) {
    SCOPED_TRACE(above);
    PutMarble({3, 1.5f + above, 3});
    const Patch patch = Near(3, 3);
    ASSERT_FALSE(patch.vertices.empty());
    EXPECT_LT(patch.width(), width);
    EXPECT_GT(patch.level(), level);
    width = patch.width();
    level = patch.level();
    for (const Vector3& v : patch.vertices) EXPECT_NEAR(v.y, 1 + ContactShadows::kLift, kTol);  // still on the ground
  }
  PutMarble({3, 1.5f + ContactShadows::kFadeHeight, 3});
  EXPECT_TRUE(Near(3, 3).vertices.empty());
  // Back on the ground, as dark and wide as at first.
  PutMarble({3, 1.5f, 3});
  EXPECT_EQ(Near(3, 3).level(), ContactShadows::LevelFor(ContactShadows::kRestDarkness));
  EXPECT_NEAR(Near(3, 3).width(), 2 * ContactShadows::HalfWidth(0.5f, 0), kTol);
}

// A marble on a raised tile, hanging over its edge: the part of its shadow beyond the edge lies
// down on the lower tile; one that has rolled off hangs over the lower tile, where its shadow is.
TEST_F(ContactShadowsTest, OverAnEdgeTheShadowFallsOnTheLowerGround) {
  constexpr TileKey kRaised{4, 3};  // x from 3.5 to 4.5, one unit above its neighbours
  SetTileHeight(kRaised, 2);
  struct Case {
    const char* name;
    Vector3 marble;
  };
  const Case cases[] = {
      {"on the raised tile, hanging over its west edge", {3.6f, 2.5f, 3}},
      {"rolled off, a unit over the lower tile", {3.3f, 2.5f, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutMarble(c.marble);
    const Patch patch = Near(c.marble.x, c.marble.z);
    int low = 0, high = 0;
    for (const Vector3& v : patch.vertices) {
      const auto within = [](float p, float from, float to) { return p > from + kTol && p < to - kTol; };
      const auto outside = [](float p, float from, float to) { return p < from - kTol || p > to + kTol; };
      if (within(v.x, 3.5f, 4.5f) && within(v.z, 2.5f, 3.5f)) {
        EXPECT_NEAR(v.y, 2 + ContactShadows::kLift, kTol) << v.x << "," << v.z;
        ++high;
      } else if (outside(v.x, 3.5f, 4.5f) || outside(v.z, 2.5f, 3.5f)) {
        EXPECT_NEAR(v.y, 1 + ContactShadows::kLift, kTol) << v.x << "," << v.z;
        ++low;
      }  // on the raised tile's border: either
    }
    EXPECT_GT(low, 0);
    EXPECT_GT(high, 0);
  }
  // The one that rolled off hangs a unit above the ground its middle is over: a lighter shadow.
  PutMarble({3.6f, 2.5f, 3});
  const int resting = Near(3.6f, 3).level();
  PutMarble({3.3f, 2.5f, 3});
  EXPECT_GT(Near(3.3f, 3).level(), resting);
}

TEST_F(ContactShadowsTest, NoShadowOverAHoleAndNoneBeyondTheMapsEdge) {
  PutMarble({7.3f, 1.5f, 3});  // the grid ends at x = 7.5
  const Patch patch = Near(7.3f, 3);
  ASSERT_FALSE(patch.vertices.empty());
  for (const Vector3& v : patch.vertices) EXPECT_LE(v.x, 7.5f + kTol);
  PutMarble({9, 1.5f, 3});  // over nothing at all
  EXPECT_TRUE(Near(9, 3).vertices.empty());
}

TEST_F(ContactShadowsTest, TheShadowFollowsAnEditOfTheGroundAndGoesWithItsPiece) {
  PutMarble({3, 1.5f, 3});
  ASSERT_FALSE(Near(6, 1, 0.9f).vertices.empty());
  SetTileHeight({6, 1}, 1.5f);  // under a target that does not move
  Frames(12);                   // shadows of still pieces follow within a few frames
  const Patch raised = Near(6, 1, 0.45f);
  ASSERT_FALSE(raised.vertices.empty());
  for (const Vector3& v : raised.vertices) EXPECT_NEAR(v.y, 1.5f + ContactShadows::kLift, kTol);

  // Switched off (a collected target), a piece lays no shadow.
  std::vector<engine::GameObject*> targets = engine::GameObject::FindGameObjectsWithTag(GameState::kTargetTag);
  ASSERT_EQ(targets.size(), 2u);
  for (engine::GameObject* target : targets) target->SetActive(false);
  Frames(1);
  EXPECT_TRUE(Near(6, 1, 0.9f).vertices.empty());
  EXPECT_TRUE(Near(6, 6, 0.9f).vertices.empty());
  EXPECT_FALSE(Near(3, 3).vertices.empty());
  marble().SetActive(false);
  Frames(1);
  EXPECT_TRUE(ShadowMesh().vertices().empty());
}

}  // namespace
}  // namespace orbwander::test
