#pragma once

#include <optional>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/Math.h"
#include "ui/Tutorial.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace orbwander::content {

// Shows the tutorial's two target markers only while a hint plays and only in the steps that
// place them, so no reticle lingers after the walk-through; and, for a keyboard player, the
// keys of the current step written at the bottom of the screen for as long as the step lasts.
class TutorialMarkers : public engine::Component {
 public:
  engine::Ref<Tutorial> tutorial;
  engine::Ref<engine::Image> primary;
  engine::Ref<engine::Image> secondary;
  engine::Ref<engine::GameObject> keyHint;  // the panel with the keys, pinned to the top centre
  engine::Ref<engine::Text> keyText;
  engine::Ref<engine::Image> keyIcon;  // the keyboard, or the gamepad for a pad player
  // Its place in canvas units: below the bars while the game runs, clear of the switches at
  // the side; while paused (the pause's title and panel take the top and the left) at the
  // bottom, clear of the editor's panel on the right. As wide as this or the screen allows.
  float keyHintTop = 0;
  float keyHintPausedBottom = 0;
  float keyHintPausedRight = 0;
  float keyHintRunningSides = 0;  // kept clear at either side while the game runs
  float keyHintWidth = 0;
  // The reticle on the tile to edit is never drawn smaller than this (canvas units); its
  // picture's inner circle, clear but for the dot in the middle, spans this share of its width.
  float reticleSmallest = 56;
  static constexpr float kReticleClearShare = 0.4f;

  // What a keyboard player reads at each step, in the keys of the bindings in use, or with
  // `pad` the pad's buttons ("" when there is nothing to do).
  static std::string KeysOf(Tutorial::Step step, bool pad = false);
  // ...once the selection is on the tile an editing step marks: only the key is left to press.
  static std::string KeysOnTheRing(Tutorial::Step step, bool pad = false);
  // The words of an editing step while its ring is out of view: the camera no longer turns to
  // it by itself, so the player is told how to find it.
  static std::string KeysToFindTheRing(bool pad = false);

  void OnFrame() override;

  // The top of the tile the current editing step marks (none in the other steps).
  static std::optional<engine::Vector3> TileToEdit(const Tutorial& walkThrough);

 private:
  static std::optional<engine::Vector3> TileToEditShown(const Tutorial& walkThrough);
  static void KeepTileToEditInSight(const std::optional<engine::Vector3>& tile);
  void FrameTheRing(const Tutorial& walkThrough, engine::Image& reticle);
  // Whether the editor's selection is the tile the current editing step marks.
  static bool SelectionOnTileToEdit(const Tutorial& walkThrough);

  std::string_view iconShown_ = "GUI/keyboard";  // the picture keyIcon shows
};

}  // namespace orbwander::content
