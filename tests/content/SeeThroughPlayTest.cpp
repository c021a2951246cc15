// On a packaged level, whatever stands between the camera and the marble turns see-through:
// a block the marble rolled behind, the high end of a ramp.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "camera/AutoTransparent.h"
#include "camera/CameraDriver.h"
#include "content/ScreensEnv.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "mapview/MapManager.h"
#include "terrain/VornTile.h"

namespace orbwander::test {
namespace {

class SeeThroughPlay : public ScreensTest {
 protected:
  // The names of the tiles with a side fading now.
  std::vector<std::string> FadingTiles() const {
    std::vector<std::string> tiles;
    for (engine::GameObject* object : world.AllObjects()) {
      if (!object->GetComponent<AutoTransparent>()) continue;
      const engine::Transform* tile = object->transform().parent();
      if (tile && (tiles.empty() || tiles.back() != tile->gameObject().name()))
        tiles.push_back(tile->gameObject().name());
    }
    return tiles;
  }
};

// The marble put at each place round the block and the ramp of level 2, the camera looking on
// from where it eases to: wherever an outer side of a tile standing well above the marble
// (its highest corner more than the hiding height over the marble) is in the way of the
// marble's middle, that tile fades.
TEST_F(SeeThroughPlay, ATileInTheWayOfTheMarbleFades) {
  engine::Resources::SetRoot(ORBWANDER_ASSETS);
  Level(2);
  Frames(30);
  auto* body = marble().GetComponent<engine::Rigidbody>();
  ASSERT_NE(body, nullptr);
  body->SetIsKinematic(true);
  MapManager* manager = MapManager::Instance();
  ASSERT_NE(manager, nullptr);
  int hidden = 0;
  for (int x = 2; x <= 13; ++x) {
    for (int z = 3; z <= 9; ++z) {
      const auto under = manager->Get(x, z);
      if (!under || under->c > 1) continue;  // on the floor round the raised ground
      const engine::Vector3 at(static_cast<float>(x), under->c + 0.5f, static_cast<float>(z));
      marble().transform().SetPosition(at);
      Frames(60);
      const engine::Camera* camera = engine::Camera::main();
      engine::RaycastHit hit;
      if (!engine::Physics::Linecast(camera->transform().position(), at, hit) || !hit.gameObject) continue;
      if (!CameraDriver::IsOuterSide(hit.gameObject->name())) continue;
      const engine::Transform* tile = hit.gameObject->transform().parent();
      ASSERT_NE(tile, nullptr);
      const std::string name = tile->gameObject().name();
      const auto comma = name.find(',');
      const auto hiding = manager->Get(std::stoi(name.substr(0, comma)), std::stoi(name.substr(comma + 1)));
      const float top = std::max({hiding->c, hiding->nw, hiding->ne, hiding->sw, hiding->se});
      if (top <= at.y + CameraDriver::kHidingHeight) continue;
      ++hidden;
      const std::vector<std::string> fading = FadingTiles();
      EXPECT_NE(std::find(fading.begin(), fading.end(), name), fading.end())
          << "the marble at " << x << "," << z << " is hidden by " << name << " (" << hit.gameObject->name() << ")";
    }
  }
  EXPECT_GE(hidden, 3) << "the places tried should include some hidden ones";
}

}  // namespace
}  // namespace orbwander::test
