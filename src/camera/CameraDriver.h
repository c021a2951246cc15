#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/Math.h"

namespace orbwander {

class GameState;
class MapManager;

// The game camera: orbits the marble at a distance, turned by the right mouse button, by a
// moving finger on the right half of the screen while a second finger is down, or by Q and E,
// and zoomed by the wheel or PageUp and PageDown. The input of every frame counts, so a drag
// turns as far at any frame rate. It eases towards its goal every physics step (and, while game
// time stands still, in the same steps of real time, so it turns and zooms while paused), pulls
// in at once in front of anything between the marble and itself, and fades tiles that hide the
// marble. In demo mode it circles the marble slowly instead.
class CameraDriver : public engine::Component {
 public:
  // The tile sides that hide the marble (the inner sides and the underside never do).
  static bool IsOuterSide(std::string_view name);

  engine::Ref<engine::GameObject> target;  // the followed object (the marble); none: hold still
  float targetHeight = 1.7f;               // focus point above the target's position
  float distance = 5.0f;                   // starting distance
  float maxDistance = 20.0f;
  float minDistance = 0.6f;
  float speed = 100.0f;  // touch turning speed
  std::int32_t yMinLimit = -80;
  std::int32_t yMaxLimit = 80;
  std::int32_t zoomRate = 40;  // 1 for good once two fingers have been seen
  float zoomDampening = 5.0f;  // easing rate per second of distance, rotation and position
  bool demoMode = true;        // circle the target instead of following input
  float speedshipping = 2.0f;  // demo turning rate, degrees per second

  // A place on the ground the player must see besides the marble (the walk-through's tile to
  // edit); none: the marble alone. Tiles standing over it that hide it fade as well.
  std::optional<engine::Vector3> alsoInSight;

  // A tile whose highest corner (or centre) stands more than this above the marble and hides it
  // is faded.
  static constexpr float kHidingHeight = 0.8f;
  // The marble below this height is falling off the terrain: nothing is faded.
  static constexpr float kLowestSight = 1.0f;
  // Q and E turn the camera this many degrees per second; PageUp and PageDown bring it closer or
  // farther by this share of its distance per second (compounded, so it feels the same near and far).
  static constexpr float kKeyTurnRate = 90.0f;
  static constexpr float kKeyZoomRate = 1.0f;
  // A right-button drag across the whole width of the window turns this many degrees, so one
  // across most of it turns about half way round, at any window size; up and down tilt as much
  // per pixel.
  static constexpr float kDragTurnPerWidth = 225.0f;
  static float MouseDegreesPerPixel();

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnPhysicsStep() override;

  // The vertical field of view that shows, on a screen of this width / height, at least as much
  // to the sides as `vertical` shows on a landscape screen: held upright, a phone widens its view
  // instead of cutting the level off left and right.
  static float FieldOfViewFor(float vertical, float aspect);
  static constexpr float kLandscapeAspect = 16.0f / 9.0f;
  static constexpr float kWidestFieldOfView = 100.0f;

  // Wraps `angle` once into [-360, 360], then clamps it to [min, max].
  static float ClampAngle(float angle, float min, float max);
  // One demo step: a turn about the vertical line through the target.
  void Shipping();
  // The see-through test: fades the tiles that stand over the marble, or over the place also
  // in sight, and hide it.
  void ClearSight();

  // While game time stands still, leaves the camera where it was put instead of easing it back
  // to its orbit, until the player turns or zooms it or the game runs again.
  void HoldView();
  bool viewHeld() const { return viewHeld_; }

  // How far above the target the camera looks: `targetHeight` at the starting distance, and in
  // proportion nearer or farther, so zooming keeps the marble where it was on the screen
  // instead of tipping the view.
  float focusHeight() const;

  float yaw() const { return x_; }
  float pitch() const { return y_; }
  float currentDistance() const { return currentDistance_; }
  float desiredDistance() const { return desiredDistance_; }
  float correctedDistance() const { return correctedDistance_; }

 private:
  void ReadInput();
  void ReadKeys(GameState* gs);
  // Moves the camera one step of `dt` seconds towards the orbit asked for.
  void Ease(float dt);
  // The camera's view widened for the screen's shape (FieldOfViewFor).
  void FitScreen();
  // Fades the tiles that stand more than kHidingHeight over `ground` and hide it, when one of
  // the `aims` (each looked at from the camera up to `reach` short of it) meets an outer side.
  void ClearSightOf(const engine::Vector3& ground, std::initializer_list<engine::Vector3> aims, float shortOfAim);

  engine::Ref<GameState> gs_;
  float x_ = 0;  // yaw
  float y_ = 0;  // pitch; positive looks down
  float currentDistance_ = 0;
  float desiredDistance_ = 0;
  float correctedDistance_ = 0;
  float zoom_ = 0;  // the last wheel reading
  bool viewHeld_ = false;
  double frozenTime_ = 0;               // real time not yet eased while game time stands still
  float sceneFieldOfView_ = 0;          // the view the scene gave the camera; 0 until first seen
  engine::Ref<MapManager> mapManager_;  // fetched on first use
};

}  // namespace orbwander
