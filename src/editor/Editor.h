#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/Math.h"
#include "terrain/TileKey.h"

namespace engine {
class Camera;
class EventSystem;
class GameObject;
class GraphicRaycaster;
class Mesh;
}  // namespace engine

namespace orbwander {

class MapManager;

// The terrain editor of the paused game: a tap (or click) on a tile selects it, or the arrow
// keys move the selection one tile the way they point on the screen; U / D / L (or the
// panel's buttons) raise, lower or smooth it, and the selected tile's outer sides show in a
// colour that tells which changes are allowed. Changes next to the marble, a target, the
// start tile or the spawn point are refused, so nothing is ever built around or on top of
// them. Lives on "MainUI".
class Editor : public engine::Component {
 public:
  static constexpr float kDefaultRayDistance = 1000.0f;
  // Raise / lower reach, and smoothing's (it also pulls the neighbours' corners).
  static constexpr float kLevelRange = 1.0f;
  static constexpr float kSmoothRange = 2.5f;
  static constexpr float kLevelStep = 0.5f;
  static constexpr float kSmoothLimit = 2.5f;
  // A press and release closer than this (squared pixels) is a tap, anything else a drag.
  static constexpr float kTapDistanceSquared = 1e-10f;

  static constexpr engine::Vector4 red{1, 0, 0, 1};
  static constexpr engine::Vector4 yellow{1, 0.92156863f, 0.015686275f, 1};
  static constexpr engine::Vector4 green{0, 1, 0, 1};
  static constexpr engine::Vector4 white{1, 1, 1, 1};

  static constexpr const char* kPanelName = "Editor";
  static constexpr const char* kPanelFallbackName = "EditorUI";
  static constexpr const char* kEventSystemName = "EventSystem";
  // The selected tile's highlight: a scene object of this name laid over its top, in this
  // picture tinted by the lock colour.
  static constexpr const char* kHighlightName = "SelectionHighlight";
  static constexpr const char* kHighlightTexture = "Texture/highlight";
  // The level controller's start object: where the marble comes back after a fall.
  static constexpr const char* kSpawnPointName = "StartObject";

  float rayDistance = kDefaultRayDistance;
  TileKey currentSelection{0, 0};
  TileKey previousSelection{0, 0};
  engine::Vector2 endPos{0, 0};
  engine::Vector2 startPos{0, 0};
  std::vector<std::string> maskLayersString;  // layers picking ignores besides "Ignore Raycast"
  // Runs after every U, D or L press, as the walk-through's step does after the panel's
  // buttons; none: nothing more happens.
  std::function<void()> keyEdited;
  // The selection's frame shows once the player has chosen a tile; with this set (the
  // walk-through asking for a tile to edit) also before.
  bool showUnchosen = false;

  enum class EditAction { Raise, Lower, Smooth };
  // Told of every edit that changed the terrain, whoever asked for it (a recording listens).
  static inline std::function<void(TileKey, EditAction, float step)> editMade;
  // While set, the player's keys, clicks and buttons edit nothing: a replay makes the edits
  // it recorded through ApplyRecorded.
  static inline bool recordedEditsOnly = false;

  void OnFirstFrame() override;
  void OnFrame() override;

  // Raises (positive) or lowers the selected tile unless the marble, a target, the start tile
  // or the spawn point is too near.
  void ChangeLevel(float offset);
  // Smooths the selected tile into its neighbours unless the marble, a target, the start tile
  // or the spawn point is too near.
  void Smooth();
  // Selects `tile` and edits it as a recording says (raise and lower by `step`).
  void ApplyRecorded(TileKey tile, EditAction action, float step);
  // Whether tile p is locked for an operation reaching `range`; paints the selection in
  // `inactive` when locked, else in `active`. Without a marble nothing is locked or shown.
  bool IsLockTile(TileKey p, float range, const engine::Vector4& active, const engine::Vector4& inactive);
  // Shows the highlight over a tile in a lock colour; white takes it away, from any tile.
  void DrawSelectedTile(TileKey positionTile, const engine::Vector4& color);
  // The middle of the selected tile's highlight while it shows (world coordinates).
  std::optional<engine::Vector3> HighlightShownAt() const;
  // Whether the screen position (pixels) lies on the user interface.
  bool pickupGraphics(const engine::Vector2& positionScreen) const;
  // Selects the tile under the screen position. Throws std::invalid_argument when the object
  // hit has a parent whose name is not a tile key.
  void Pickup(const engine::Vector2& positionScreen);

  std::uint32_t maskLayer() const { return maskLayer_; }

 private:
  void Tap(const engine::Vector2& positionScreen);
  // Moves the selection by one tile: `across` to the screen's right (negative: left), `along`
  // away from the camera (negative: towards it).
  void StepSelection(int across, int along);
  // Until the player chooses a tile, the selection is the one under the marble: in sight, and
  // where the arrow keys start from (never a corner of the map nobody picked).
  void SelectUnderMarble();
  void ShowLock();
  void RedrawAround(TileKey p);
  bool Level(float offset);
  bool SmoothHere();
  // The map's start tile and the spawn point, in world coordinates.
  std::vector<engine::Vector3> StartPlaces();
  MapManager* Map();

  engine::Ref<engine::Camera> currentCamera_;
  std::uint32_t maskLayer_ = 0;
  engine::Ref<engine::GameObject> editorGUI_;
  std::vector<engine::Ref<engine::GraphicRaycaster>> raycasters_;
  engine::Ref<engine::EventSystem> m_EventSystem_;
  engine::Ref<MapManager> levelmap_;
  bool chosen_ = false;     // a tap or an arrow key has chosen the selection
  TileKey unchosen_{0, 0};  // the selection as the editor itself set it; another was set from outside
  // The highlight and the top it was laid over (rebuilt when either changes).
  engine::Ref<engine::GameObject> highlight_;
  TileKey highlightTile_{0, 0};
  const engine::Mesh* highlightMesh_ = nullptr;
  std::uint64_t highlightVersion_ = 0;
};

}  // namespace orbwander
