/*
 * Lets the player select a terrain tile while the game is paused and raise, lower or smooth it.
 * OnFirstFrame looks up the camera, raycasters and layer mask that picking needs, and OnFrame then
 * reads touch, keys and mouse. Taps and arrow steps only move currentSelection; the edits act on
 * whatever it holds. Each edit first asks IsLockTile whether the tile is too near the marble, a
 * target or a start place, then changes the map and redraws the tiles around it. Recorded edits
 * enter through ApplyRecorded and share those last steps.
 */
#include "editor/Editor.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string_view>

#include "core/GameState.h"
#include "core/NameManager.h"
#include "editor/EditorLimits.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/render/Ray.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RaycastResult.h"
#include "mapview/MapManager.h"
#include "terrain/VornMap.h"
#include "ui/ActionKeys.h"

namespace orbwander {

namespace {

constexpr std::string_view kCameraTag = "MainCamera";

// The whole text must be one number: "-3" gives -3, while "", "3a", "+3" and a value beyond 32
// bits throw. OnFrame catches this exception type.
std::int32_t ParseInt32(std::string_view text) {
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
    throw std::invalid_argument("not a tile coordinate: '" + std::string(text) + "'");
  }
  return value;
}

// A tile object's name "x,z": the first two parts between commas.
TileKey ParseTileName(std::string_view name) {
  const std::size_t comma = name.find(',');
  if (comma == std::string_view::npos) throw std::invalid_argument("not a tile name: '" + std::string(name) + "'");
  std::string_view rest = name.substr(comma + 1);
  // Without a second comma find returns npos and the whole rest is kept, so "12,-3" and "12,-3,x"
  // both give 12 and -3.
  rest = rest.substr(0, rest.find(','));
  return TileKey{ParseInt32(name.substr(0, comma)), ParseInt32(rest)};
}

// Compares squared lengths, which needs no square root: a move of (3, 4) counts as 25.
bool IsTap(const engine::Vector2& start, const engine::Vector2& end) {
  const engine::Vector2 d = end - start;
  return d.x * d.x + d.y * d.y < Editor::kTapDistanceSquared;
}

}  // namespace

void Editor::OnFirstFrame() {
  raycasters_.clear();
  for (engine::GraphicRaycaster* raycaster : engine::World::Current().FindObjectsOfType<engine::GraphicRaycaster>()) {
    raycasters_.emplace_back(raycaster);
  }
  engine::GameObject* events = engine::GameObject::Find(kEventSystemName);
  m_EventSystem_ = events ? events->GetComponent<engine::EventSystem>() : nullptr;
  engine::GameObject* cameraObject = engine::GameObject::FindWithTag(kCameraTag);
  currentCamera_ = cameraObject ? cameraObject->GetComponent<engine::Camera>() : nullptr;

  std::uint32_t ignored = 1u << engine::Layers::kIgnoreRaycast;
  for (const std::string& name : maskLayersString) {
    const int layer = engine::Layers::NameToLayer(name);
    // A name that is no layer gives a negative number, which must not reach the shift.
    if (layer >= 0) ignored |= 1u << layer;
  }
  // The bits gathered so far are the layers to skip; inverted, they are the layers the ray may
  // hit. Layer 5 in the list clears bit 5 here.
  maskLayer_ = ~ignored;

  editorGUI_ = engine::GameObject::Find(kPanelName);
  levelmap_ = MapManager::Instance();
}

// The result can be null. Level, SmoothHere and StartPlaces test for that before they touch the
// map.
MapManager* Editor::Map() {
  if (!levelmap_) levelmap_ = MapManager::Existing();
  return levelmap_.get();
}

void Editor::OnFrame() {
  if (!editorGUI_) editorGUI_ = engine::GameObject::Find(kPanelFallbackName);
  const bool paused = GameState::Instance()->state == State::PAUSE;
  if (engine::GameObject* panel = editorGUI_.get()) panel->SetActive(paused);
  if (!paused) {
    DrawSelectedTile(currentSelection, white);
    return;
  }

  try {
    // Until something is chosen, the selection follows the marble. A tap on a tile, an arrow step
    // or a recorded edit sets chosen_ and ends this.
    if (!chosen_ && currentSelection == unchosen_) SelectUnderMarble();
    // The player's input is skipped from here on, but the selected tile still shows its lock
    // colour.
    if (recordedEditsOnly) {
      ShowLock();
      return;
    }
    if (engine::Input::touchCount() == 1) {
      const engine::Touch touch = engine::Input::GetTouch(0);
      if (touch.phase == engine::TouchPhase::Began) {
        previousSelection = currentSelection;
        startPos = touch.position;
      } else if (touch.phase == engine::TouchPhase::Ended) {
        endPos = touch.position;
        if (IsTap(startPos, endPos)) Tap(touch.position);
      }
    }

    // Opposite keys cancel out: left and right together give 1 - 1 = 0.
    const auto pressed = [](std::string_view action) { return ActionKeys::Pressed(action) ? 1 : 0; };
    const int across = pressed(ActionKeys::kSelectRight) - pressed(ActionKeys::kSelectLeft);
    const int along = pressed(ActionKeys::kSelectForward) - pressed(ActionKeys::kSelectBack);
    if (across != 0 || along != 0) StepSelection(across, along);

    // Runs after an edit key whether or not the tile changed, unlike editMade, which reports only
    // edits that took effect.
    const auto edited = [this] {
      if (keyEdited) keyEdited();
    };
    if (ActionKeys::Pressed(ActionKeys::kRaise)) {
      ChangeLevel(kLevelStep);
      edited();
    }
    if (ActionKeys::Pressed(ActionKeys::kLower)) {
      ChangeLevel(-kLevelStep);
      edited();
    }
    if (ActionKeys::Pressed(ActionKeys::kSmooth)) {
      Smooth();
      edited();
    }

    const engine::Vector2 mouse(engine::Input::mousePosition());
    // The press comes before the release, so a click that begins and ends within one frame is
    // measured from its own start.
    if (engine::Input::GetMouseButtonDown(0)) {
      previousSelection = currentSelection;
      startPos = mouse;
    }
    if (engine::Input::GetMouseButtonUp(0)) {
      endPos = mouse;
      if (IsTap(startPos, endPos)) Tap(mouse);
    }

    // A frame on the tile under the marble at every pause would look like something chosen.
    if (chosen_ || currentSelection != unchosen_ || showUnchosen) {
      ShowLock();
    } else {
      DrawSelectedTile(currentSelection, white);
    }
  } catch (const std::invalid_argument& error) {
    // Something other than a tile side was picked: this frame's editing ends here.
    engine::Log::Warning(std::string("Editor: ") + error.what());
  }
}

// The old tile is whitened before Pickup can move the selection. Pickup may also leave the
// selection as it is, or throw on a name that is no tile; ShowLock is then skipped and OnFrame
// logs the warning.
void Editor::Tap(const engine::Vector2& positionScreen) {
  DrawSelectedTile(previousSelection, white);
  previousSelection = currentSelection;
  Pickup(positionScreen);
  ShowLock();
}

namespace {

// Within this many degrees of the grid's diagonal, forward counts as a tie between the two
// axes; a tie always goes to the north-south axis, so a view turned half way between them (and
// wobbling there by a rounding) steps the same way every time.
constexpr float kDiagonalTieDegrees = 0.5f;

// The map axis nearest to the camera's forward on the ground, as a step of one tile.
TileKey AheadStep(const engine::Vector3& forward) {
  const float ax = std::abs(forward.x);
  const float az = std::abs(forward.z);
  // The angle between forward and the diagonal: (0.8, 0.6) is about 8 degrees off and steps along
  // x, while (0.71, 0.705) is about 0.2 degrees off, a tie, and steps along z.
  const float offDiagonal = glm::degrees(std::abs(std::atan2(ax, az) - glm::radians(45.0f)));
  if (ax > az && offDiagonal >= kDiagonalTieDegrees) return TileKey{forward.x >= 0 ? 1 : -1, 0};
  return TileKey{0, forward.z >= 0 ? 1 : -1};
}

}  // namespace

void Editor::StepSelection(int across, int along) {
  const engine::Camera* camera = currentCamera_.get();
  if (!camera) return;
  const TileKey from = currentSelection;
  // Right is forward turned a quarter clockwise seen from above, so the four arrows are always
  // the four steps along the grid, even where forward is as near one axis as the other.
  const TileKey ahead = AheadStep(camera->transform().forward());
  const TileKey right{ahead.z, -ahead.x};
  // From tile (4, 7) with the camera facing +x, ahead is (1, 0) and right is (0, -1), so the right
  // key leads to (4, 6). Two keys at once can step diagonally.
  const TileKey to{from.x + across * right.x + along * ahead.x, from.z + across * right.z + along * ahead.z};
  // Only onto a tile that is there to be seen; off the terrain the selection would vanish.
  if (!engine::GameObject::Find(MapManager::TileName(to))) return;
  DrawSelectedTile(currentSelection, white);
  previousSelection = currentSelection;
  currentSelection = to;
  chosen_ = true;
}

void Editor::SelectUnderMarble() {
  const engine::GameObject* marble = engine::GameObject::Find(NameManager::Player);
  if (!marble) return;
  const engine::Vector3 at = marble->transform().position();
  // Tiles are centred on whole coordinates, so rounding finds the tile: x = 2.4 lies on tile 2 and
  // x = 2.6 on tile 3.
  const TileKey under{static_cast<std::int64_t>(std::lround(at.x)), static_cast<std::int64_t>(std::lround(at.z))};
  if (under == currentSelection || !engine::GameObject::Find(MapManager::TileName(under))) return;
  DrawSelectedTile(currentSelection, white);
  // Both must change together: OnFrame goes on following the marble only while the two are equal.
  currentSelection = unchosen_ = under;
}

// The second check draws over the first: red when raising and lowering are locked, otherwise
// yellow when smoothing is locked, otherwise green.
void Editor::ShowLock() {
  if (!IsLockTile(currentSelection, kLevelRange, green, red)) IsLockTile(currentSelection, kSmoothRange, green, yellow);
}

bool Editor::pickupGraphics(const engine::Vector2& positionScreen) const {
  engine::PointerEventData pointer(m_EventSystem_.get());
  pointer.position = positionScreen;
  std::vector<engine::RaycastResult> results;
  for (const engine::Ref<engine::GraphicRaycaster>& raycaster : raycasters_) {
    engine::GraphicRaycaster* tester = raycaster.get();
    if (!tester) continue;
    tester->Raycast(pointer, results);
    if (!results.empty()) return true;
  }
  return false;
}

void Editor::Pickup(const engine::Vector2& positionScreen) {
  // The interface is tested first, so a tap on a button does not also select the tile behind it.
  // Each early return below leaves the selection unchanged.
  if (pickupGraphics(positionScreen)) return;
  engine::Camera* camera = currentCamera_.get();
  if (!camera) return;
  const engine::Ray ray = camera->ScreenPointToRay(positionScreen);
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(ray.origin, ray.direction, hit, rayDistance, maskLayer_)) return;
  if (!hit.gameObject) return;
  engine::Transform* parent = hit.gameObject->transform().parent();
  if (!parent) return;
  // The ray hits a part of the tile, and the parent carries the "x,z" name. Parsing throws before
  // the assignment, so a bad name leaves the old selection in place.
  currentSelection = ParseTileName(parent->gameObject().name());
  chosen_ = true;
}

// Tests and draws in one call: the selected tile gets the inactive colour when locked, else the
// active one. Callers pass currentSelection as p, so the tile tested is the tile drawn.
bool Editor::IsLockTile(TileKey p, float range, const engine::Vector4& active, const engine::Vector4& inactive) {
  engine::GameObject* marble = engine::GameObject::Find(NameManager::Player);
  if (!marble) {
    DrawSelectedTile(currentSelection, white);
    return false;
  }
  const float px = static_cast<float>(p.x);
  const float pz = static_cast<float>(p.z);
  const auto within = [&](const engine::Vector3& at, float reach) {
    // A square around the tile with its edges excluded: for tile 4 and reach 1.5, a coordinate
    // must lie strictly between 2.5 and 5.5. Height plays no part.
    return px - reach < at.x && at.x < px + reach && pz - reach < at.z && at.z < pz + reach;
  };
  bool locked = within(marble->transform().position(), range);
  if (!locked) {
    for (engine::GameObject* target : engine::GameObject::FindGameObjectsWithTag(GameState::kTargetTag)) {
      // Targets lock at half the marble's reach: a range of 3 becomes 1.5 here.
      if (within(target->transform().position(), range / 2)) {
        locked = true;
        break;
      }
    }
  }
  if (!locked) {
    // The start tile and the spawn point are kept like a target's tile: lowered into a hole,
    // the marble would have nowhere to start or come back to.
    for (const engine::Vector3& kept : StartPlaces()) {
      if (within(kept, range / 2)) {
        locked = true;
        break;
      }
    }
  }
  DrawSelectedTile(currentSelection, locked ? inactive : active);
  return locked;
}

std::vector<engine::Vector3> Editor::StartPlaces() {
  std::vector<engine::Vector3> places;
  if (MapManager* manager = Map(); manager && manager->getMap()) {
    const VornMap& map = *manager->getMap();
    // The height can be 0 because IsLockTile compares only x and z.
    places.emplace_back(static_cast<float>(map.startx), 0.0f, static_cast<float>(map.startz));
  }
  if (engine::GameObject* spawn = engine::GameObject::Find(kSpawnPointName))
    places.push_back(spawn->transform().position());
  return places;
}

void Editor::ChangeLevel(float offset) {
  if (recordedEditsOnly) return;
  // Reported only once the map has changed. The sign travels as the action and the size as the
  // step: -0.5 becomes Lower with 0.5, which ApplyRecorded turns back into -0.5.
  if (Level(offset) && editMade) {
    editMade(currentSelection, offset >= 0 ? EditAction::Raise : EditAction::Lower, std::abs(offset));
  }
}

void Editor::Smooth() {
  if (recordedEditsOnly) return;
  if (SmoothHere() && editMade) editMade(currentSelection, EditAction::Smooth, kSmoothLimit);
}

// Calls Level and SmoothHere directly, so it works while recordedEditsOnly stops the player's
// edits, and it does not report the edit through editMade again. The tile must be selected first,
// since both act on currentSelection. The lock check still applies, and a smoothing ignores step.
void Editor::ApplyRecorded(TileKey tile, EditAction action, float step) {
  DrawSelectedTile(currentSelection, white);
  previousSelection = currentSelection;
  currentSelection = tile;
  chosen_ = true;
  switch (action) {
    case EditAction::Raise: Level(step); break;
    case EditAction::Lower: Level(-step); break;
    case EditAction::Smooth: SmoothHere(); break;
  }
  // The walk-through follows a replayed edit as it followed the player's.
  if (keyEdited) keyEdited();
}

bool Editor::Level(float offset) {
  if (IsLockTile(currentSelection, kLevelRange, yellow, red)) return false;
  MapManager* map = Map();
  if (!map || !map->getMap()) return false;
  VornMap& terrain = *map->getMap();
  const TileKey p = currentSelection;
  // The edit is handed over as a function. A false result means no redraw, and ChangeLevel then
  // reports nothing.
  if (!EditWithinLimits(terrain, p, [&] { terrain.SingleLevel(p.x, p.z, offset); })) return false;
  RedrawAround(currentSelection);
  return true;
}

bool Editor::SmoothHere() {
  if (IsLockTile(currentSelection, kSmoothRange, green, red)) return false;
  MapManager* map = Map();
  if (!map || !map->getMap()) return false;
  VornMap& terrain = *map->getMap();
  const TileKey p = currentSelection;
  if (!EditWithinLimits(terrain, p, [&] { terrain.SingleSmooth(p.x, p.z, kSmoothLimit); })) return false;
  RedrawAround(currentSelection);
  return true;
}

// Updates the tile and its eight neighbours: for (4, 7) that is x 3 to 5 and z 6 to 8. Call it
// only once the manager and its map are known to exist, as both are used here without a test.
void Editor::RedrawAround(TileKey p) {
  MapManager& map = *Map();
  for (std::int64_t i = p.x - 1; i <= p.x + 1; ++i) {
    for (std::int64_t j = p.z - 1; j <= p.z + 1; ++j) map.getMap()->UpdateTile(i, j, map);
  }
}

}  // namespace orbwander
