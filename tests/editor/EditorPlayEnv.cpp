/*
 * Builds the world the editor tests play in: a private copy of the assets, the game scene run
 * until it is ready, and input that arrives as scripts. Play installs a FedInput as the input
 * system's backend and keeps a plain pointer to it, which Run, Feed and Pause then use, so Play
 * must come first. Run drives the frames until the script has ended, while Feed leaves the frames
 * to the caller. The remaining helpers look up the editor, the map and the tile objects afresh at
 * each call and turn them into screen points or drawn state.
 */
#include "editor/EditorPlayEnv.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "content/GameScene.h"
#include "core/GameState.h"
#include "core/NameManager.h"
#include "editor/Editor.h"
#include "engine/input/InputBackend.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "level/LevelState.h"
#include "mapview/MapManager.h"
#include "terrain/VornMap.h"
#include "terrain/VornTile.h"

namespace orbwander::test {

// Plays one script after another, each counting its frames from the frame it was fed.
class FedInput : public engine::InputBackend {
 public:
  // Replaces whatever script was in progress. The negative start_ leaves the first frame open
  // until the next Poll.
  void Feed(const std::string& script) {
    script_ = std::make_unique<engine::ScriptedInput>(engine::ParseScript(script));
    start_ = -1;
  }
  // Also true before a script has been fed.
  bool finished() const { return !script_ || script_->finished(); }

  void Poll(engine::RawInput& raw, int frame, double time) override {
    if (!script_) {
      raw.ClearFrameEvents();
      return;
    }
    // The first Poll after Feed fixes frame 1. If that is game frame 120, the script sees 120 -
    // 120 + 1 = 1, and game frame 121 becomes its frame 2.
    if (start_ < 0) start_ = frame;
    script_->Poll(raw, frame - start_ + 1, time);
  }

 private:
  std::unique_ptr<engine::ScriptedInput> script_;
  int start_ = -1;
};

namespace {
// Must match the level in the test data: Play waits for tile objects with x and z from 0 to 7.
constexpr int kGridSize = 8;
constexpr int kReadyFrameLimit = 300;
}  // namespace

// The level data becomes the root of the copied folder and the game's textures go in beside it, so
// a test works on its own files. The cache is cleared after the switch, or textures loaded from an
// earlier folder could be served again.
EditorPlayTest::EditorPlayTest() {
  namespace fs = std::filesystem;
  fs::copy(fs::path(ORBWANDER_TEST_DATA) / "editor", assets_.path(), fs::copy_options::recursive);
  fs::copy(fs::path(ORBWANDER_ASSETS) / "Texture", assets_.path() / "Texture", fs::copy_options::recursive);
  UseAssets(assets_.path());
  engine::Texture::ClearCache();
}

// The textures read from the copied folder go with it.
EditorPlayTest::~EditorPlayTest() { engine::Texture::ClearCache(); }

void EditorPlayTest::Play(const std::function<void()>& beforeFirstFrame) {
  auto input = std::make_unique<FedInput>();
  // Taken before the move below, which hands ownership to the input system. The pointer is good
  // for as long as that backend stays installed.
  input_ = input.get();
  world.GetSubsystem<engine::InputSystem>().SetBackend(std::move(input));
  if (!LoadGameScene(1)) throw std::runtime_error("the game scene did not load");
  if (beforeFirstFrame) beforeFirstFrame();
  // Ready means that the level has finished starting and that the 64 tile objects exist. Both are
  // looked up again after every frame.
  const auto ready = [&] {
    LevelState* level = world.Find(NameManager::LevelController)->GetComponent<LevelState>();
    if (level->sceneStarting) return false;
    for (int x = 0; x < kGridSize; ++x) {
      for (int z = 0; z < kGridSize; ++z) {
        if (!TileObject({x, z})) return false;
      }
    }
    return true;
  };
  for (int i = 0; i < kReadyFrameLimit && !ready(); ++i) world.RunFrame(kFrame);
  // The loop also ends at the frame limit, so the condition is tested once more to tell the two
  // endings apart.
  if (!ready()) throw std::runtime_error("the level did not get ready");
}

void EditorPlayTest::Run(const std::string& script) {
  input_->Feed(script);
  world.RunFrame(kFrame);
  for (int i = 0; i < kReadyFrameLimit && !input_->finished(); ++i) world.RunFrame(kFrame);
  // One more frame lets the game react to the script's last events before a test looks at the
  // result.
  world.RunFrame(kFrame);
}

void EditorPlayTest::Feed(const std::string& script) { input_->Feed(script); }

void EditorPlayTest::Pause() {
  Run("f1 key tap Escape\n");
  if (!gs().isPause()) throw std::runtime_error("Escape did not pause the game");
}

std::string EditorPlayTest::At(std::string script, const engine::Vector2& point) {
  const auto replace = [&](const std::string& from, float value) {
    // Searches from the start after each replacement and ends because the number put in holds no
    // braces. For a point at x = 200, {x} becomes 200.000000 and {x30} becomes 230.000000.
    for (std::size_t at = script.find(from); at != std::string::npos; at = script.find(from)) {
      script.replace(at, from.size(), std::to_string(value));
    }
  };
  replace("{x1}", point.x + 1);
  replace("{x30}", point.x + 30);
  replace("{x}", point.x);
  replace("{y}", point.y);
  return script;
}

Editor& EditorPlayTest::editor() const {
  engine::GameObject* mainUi = world.Find(NameManager::mainGUI);
  if (!mainUi || !mainUi->GetComponent<Editor>()) throw std::logic_error("no editor on MainUI");
  return *mainUi->GetComponent<Editor>();
}

engine::Vector2 EditorPlayTest::ScreenOf(const engine::Vector3& point) const {
  const engine::Vector3 screen = engine::Camera::main()->WorldToScreenPoint(point);
  return {screen.x, screen.y};
}

// A tile is centred on its whole-numbered key, and its height is read from the map, so the point
// follows edits. Key (3, 5) at height 1 gives the world point (3, 1, 5).
engine::Vector2 EditorPlayTest::TopOf(TileKey key) const {
  const VornTile& tile = Tile(key);
  return ScreenOf({static_cast<float>(key.x), tile.c, static_cast<float>(key.z)});
}

// Refers to the live map, so a later edit shows through it. Copy the tile to keep its old heights.
const VornTile& EditorPlayTest::Tile(TileKey key) const { return MapManager::Instance()->getMap()->map.At(key); }

engine::GameObject* EditorPlayTest::TileObject(TileKey key) const { return world.Find(MapManager::TileName(key)); }

// Throws when the tile or the side is missing, so callers can use the result without a check.
engine::MeshRenderer& EditorPlayTest::Side(TileKey key, const std::string& side) const {
  engine::GameObject* tile = TileObject(key);
  if (!tile) throw std::logic_error("no tile object " + MapManager::TileName(key));
  for (engine::Transform* child : tile->transform().children()) {
    engine::GameObject& object = child->gameObject();
    if (object.name() == side && object.GetComponent<engine::MeshRenderer>())
      return *object.GetComponent<engine::MeshRenderer>();
  }
  throw std::logic_error("tile " + MapManager::TileName(key) + " has no side " + side);
}

EditorPlayTest::Shown EditorPlayTest::Highlight() const {
  Shown shown;
  const std::vector<engine::GameObject*> found = world.FindAll(Editor::kHighlightName);
  // Leaves tile empty, as do the checks below for a highlight that exists but is not drawn.
  if (found.size() != 1) return shown;  // none yet; more than one would be a fault the callers see
  auto* renderer = found.front()->GetComponent<engine::MeshRenderer>();
  auto* filter = found.front()->GetComponent<engine::MeshFilter>();
  if (!renderer || !filter || !filter->mesh() || !renderer->enabled || !found.front()->activeInHierarchy())
    return shown;
  const engine::Mesh& mesh = *filter->mesh();
  if (mesh.triangles().empty()) return shown;
  shown.color = renderer->material().color;
  const engine::Bounds& b = mesh.bounds();
  // Takes the mesh's own bounds as world positions, without the object's transform. A middle at x
  // = 3.0, z = 5.0 gives tile (3, 5).
  shown.tile =
      TileKey{static_cast<std::int64_t>(std::lround(b.center.x)), static_cast<std::int64_t>(std::lround(b.center.z))};
  shown.lowest = b.min().y;
  shown.highest = b.max().y;
  return shown;
}

engine::MeshRenderer* EditorPlayTest::OuterWall(TileKey key) const {
  engine::GameObject* tile = TileObject(key);
  if (!tile) return nullptr;
  for (engine::Transform* child : tile->transform().children()) {
    engine::GameObject& object = child->gameObject();
    const std::string& name = object.name();
    // Skips the top and the internal walls. The first other child with a renderer is returned,
    // whichever way it faces.
    if (name == "UP" || name.find("INTERNAL") != std::string::npos) continue;
    if (auto* renderer = object.GetComponent<engine::MeshRenderer>()) return renderer;
  }
  return nullptr;
}

}  // namespace orbwander::test
