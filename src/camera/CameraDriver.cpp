#include "camera/CameraDriver.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "camera/AutoTransparent.h"
#include "core/GameState.h"
#include "core/NameManager.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/input/KeyCode.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "mapview/MapManager.h"
#include "terrain/VornTile.h"
#include "ui/ActionKeys.h"

namespace orbwander {

namespace {

constexpr int kRightButton = 1;
constexpr engine::Vector3 kShippingAxis{0, -1, 0};
// The see-through tests: the first ray aims this far above the marble; the box is this big.
constexpr engine::Vector3 kSightAim{0, 0.5f, 0};
constexpr engine::Vector3 kSightBoxHalfExtents{2, 0.5f, 0};
constexpr float kSightBoxShortfall = 1.0f;
// A place on the ground is looked at a little above it, the ray ending this far short of it.
constexpr engine::Vector3 kPlaceAim{0, 0.3f, 0};
constexpr float kPlaceAimShortfall = 0.2f;
// Two-finger turning: the finger's movement in 1/200ths of the screen, and the yaw and pitch factors.
constexpr float kTouchScale = 200.0f;
constexpr float kTouchYawFactor = 0.3f;
constexpr float kTouchPitchFactor = -0.1f;

std::optional<std::int32_t> ParseInt32(std::string_view text) {
  std::int32_t value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last || first == last) return std::nullopt;
  return value;
}

// A tile object's name, "x,z": the text before the first comma and the text after it.
std::optional<std::pair<std::int32_t, std::int32_t>> ParseTileName(std::string_view name) {
  const std::size_t comma = name.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const auto x = ParseInt32(name.substr(0, comma));
  const auto z = ParseInt32(name.substr(comma + 1));
  if (!x || !z) return std::nullopt;
  return std::pair{*x, *z};
}

}  // namespace

bool CameraDriver::IsOuterSide(std::string_view name) {
  return name == "UP" || name == "NORTH" || name == "WEST" || name == "EAST" || name == "SOUTH";
}

float CameraDriver::MouseDegreesPerPixel() {
  const int width = engine::Screen::width();
  return width > 0 ? kDragTurnPerWidth / static_cast<float>(width) : 0.0f;
}

float CameraDriver::ClampAngle(float angle, float min, float max) {
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  return std::clamp(angle, min, max);
}

float CameraDriver::FieldOfViewFor(float vertical, float aspect) {
  if (!(aspect > 0) || aspect >= kLandscapeAspect) return vertical;
  const float halfTan = std::tan(glm::radians(vertical) * 0.5f) * kLandscapeAspect / aspect;
  return std::min(glm::degrees(2.0f * std::atan(halfTan)), std::max(vertical, kWidestFieldOfView));
}

void CameraDriver::FitScreen() {
  auto* camera = GetComponent<engine::Camera>();
  if (!camera) return;
  if (sceneFieldOfView_ <= 0) sceneFieldOfView_ = camera->fieldOfView;
  camera->fieldOfView = FieldOfViewFor(sceneFieldOfView_, camera->aspect());
}

void CameraDriver::OnCreate() {
  const engine::Vector3 angles = transform().eulerAngles();
  x_ = angles.y;
  y_ = angles.x;
  currentDistance_ = distance;
  desiredDistance_ = distance;
  correctedDistance_ = distance;
  if (auto* body = GetComponent<engine::Rigidbody>()) body->SetFreezeRotation(true);
}

void CameraDriver::OnFirstFrame() {
  gameObject().SetName(std::string(NameManager::Camera));
  GameState* gs = GameState::Instance();
  gs->gameObject().MarkDontDestroyOnLoad();
  gs_ = gs;
  FitScreen();
}

void CameraDriver::Shipping() {
  engine::GameObject* followed = target.get();
  if (!followed) return;
  transform().RotateAround(followed->transform().position(), kShippingAxis, speedshipping * engine::Time::deltaTime());
}

void CameraDriver::ReadInput() {
  GameState* gs = gs_.get();
  // The wheel and the fingers were scaled by the physics step when they were read in steps;
  // they still are, so a notch or a swipe does what it did.
  const float step = engine::Time::fixedDeltaTime();
  const int touches = engine::Input::touchCount();
  zoom_ = 0;
  if (touches == 0) {
    if (engine::Input::GetMouseButton(kRightButton)) {
      // The axes count pixels in tenths; the turn follows the share of the window dragged across.
      const float perAxis = MouseDegreesPerPixel() / engine::InputState::kMouseAxisPerPixel;
      x_ += engine::Input::GetAxis("Mouse X") * perAxis;
      y_ -= engine::Input::GetAxis("Mouse Y") * perAxis;
      if (gs) gs->setCurrentControlType(ControlType::MOUSE);
    }
    zoom_ = engine::Input::GetAxis("Mouse ScrollWheel");
    ReadKeys(gs);
  } else if (touches == 2) {
    if (gs) gs->setCurrentControlType(ControlType::TOUCH);
    zoomRate = 1;
    // Only a moving finger on the right half turns; the other one steers nothing here.
    const int half = engine::Screen::width() / 2;
    auto turns = [half](const engine::Touch& t) {
      return t.position.x > static_cast<float>(half) && t.phase == engine::TouchPhase::Moved;
    };
    std::optional<engine::Touch> turning;
    if (const engine::Touch t0 = engine::Input::GetTouch(0); turns(t0)) {
      turning = t0;
    } else if (const engine::Touch t1 = engine::Input::GetTouch(1); turns(t1)) {
      turning = t1;
    }
    if (turning) {
      const float w = static_cast<float>(engine::Screen::width());
      const float h = static_cast<float>(engine::Screen::height());
      x_ += speed * (step * (turning->deltaPosition.x * kTouchScale / w)) * kTouchYawFactor;
      y_ += speed * (step * (turning->deltaPosition.y * kTouchScale / h)) * kTouchPitchFactor;
    }
  }
  y_ = ClampAngle(y_, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));

  // Zoom in proportion to the distance, so it is quicker far out.
  desiredDistance_ -= zoom_ * step * static_cast<float>(zoomRate) * std::abs(desiredDistance_);
  desiredDistance_ = std::clamp(desiredDistance_, minDistance, maxDistance);
}

void CameraDriver::ReadKeys(GameState* gs) {
  // Held keys turn and zoom by real time, paused or not.
  const float dt = engine::Time::unscaledDeltaTime();
  using engine::PadAxis;
  const auto held = [](std::string_view action) { return ActionKeys::Held(action) ? 1.0f : 0.0f; };
  // The right stick turns like the keys at full tilt; the right trigger zooms in, the left out.
  const float turn = std::clamp(
      held(ActionKeys::kCameraRight) - held(ActionKeys::kCameraLeft) + engine::Input::GetPadAxis(PadAxis::RightX),
      -1.0f, 1.0f);
  const float zoomOut =
      std::clamp(held(ActionKeys::kZoomOut) - held(ActionKeys::kZoomIn) +
                     engine::Input::GetPadAxis(PadAxis::LeftTrigger) - engine::Input::GetPadAxis(PadAxis::RightTrigger),
                 -1.0f, 1.0f);
  if (turn == 0 && zoomOut == 0) return;
  x_ += turn * kKeyTurnRate * dt;
  desiredDistance_ *= std::exp(zoomOut * kKeyZoomRate * dt);
  if (gs) gs->setCurrentControlType(ControlType::KEYBOARD);
}

void CameraDriver::OnFrame() {
  FitScreen();  // the window may have been turned or resized
  if (!target.get() || demoMode) {
    frozenTime_ = 0;
    return;
  }
  const engine::Vector3 orbit(x_, y_, desiredDistance_);
  ReadInput();
  if (orbit != engine::Vector3(x_, y_, desiredDistance_)) viewHeld_ = false;  // the player takes the camera back
  if (engine::Time::deltaTime() > 0) {
    frozenTime_ = 0;  // physics steps do the easing
    viewHeld_ = false;
    return;
  }
  if (viewHeld_) return;
  // Game time stands still (paused, a level's end): ease in steps of real time instead.
  const double step = engine::Time::fixedDeltaTime();
  frozenTime_ += engine::Time::unscaledDeltaTime();
  while (frozenTime_ + 1e-9 >= step) {
    frozenTime_ -= step;
    Ease(static_cast<float>(step));
  }
}

void CameraDriver::OnPhysicsStep() {
  engine::GameObject* followed = target.get();
  if (!followed) return;
  if (demoMode) {
    Shipping();
    return;
  }
  Ease(engine::Time::deltaTime());
}

void CameraDriver::Ease(float dt) {
  engine::GameObject* followed = target.get();
  if (!followed) return;
  const engine::Quaternion rotation = engine::math::Euler(y_, x_, 0);
  const engine::Vector3 view = rotation * engine::Vector3(0, 0, 1);

  correctedDistance_ = desiredDistance_;
  if (auto* camera = GetComponent<engine::Camera>()) camera->orthographicSize = correctedDistance_;

  const engine::Vector3 focus = followed->transform().position() + engine::Vector3(0, focusHeight(), 0);
  const engine::Vector3 wanted = focus - view * desiredDistance_;

  const float ease = dt * zoomDampening;
  engine::RaycastHit hit;
  if (engine::Physics::Linecast(focus, wanted, hit)) {
    correctedDistance_ = glm::distance(focus, hit.point);
    // In front of an obstacle at once; back out of it smoothly.
    if (correctedDistance_ > currentDistance_) {
      currentDistance_ = engine::math::Lerp(currentDistance_, correctedDistance_, ease);
    } else {
      currentDistance_ = correctedDistance_;
    }
  } else {
    currentDistance_ = engine::math::Lerp(currentDistance_, correctedDistance_, ease);
  }

  const engine::Vector3 goal = focus - view * currentDistance_;
  engine::Transform& own = transform();
  own.SetRotation(engine::math::Lerp(own.rotation(), rotation, ease));
  own.SetPosition(engine::math::Lerp(own.position(), goal, ease));

  ClearSight();
}

float CameraDriver::focusHeight() const {
  return distance > 0 ? targetHeight * desiredDistance_ / distance : targetHeight;
}

void CameraDriver::HoldView() {
  viewHeld_ = true;
  frozenTime_ = 0;
}

void CameraDriver::ClearSight() {
  engine::GameObject* followed = target.get();
  if (!followed) return;
  const engine::Vector3 marble = followed->transform().position();
  if (marble.y >= kLowestSight) ClearSightOf(marble, {marble + kSightAim, marble}, 0.0f);
  // A place on the ground: its own tile's top must not count as hiding it.
  if (alsoInSight) ClearSightOf(*alsoInSight, {*alsoInSight + kPlaceAim}, kPlaceAimShortfall);
}

void CameraDriver::ClearSightOf(const engine::Vector3& ground, std::initializer_list<engine::Vector3> aims,
                                float shortOfAim) {
  if (!mapManager_) mapManager_ = MapManager::Instance();
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;

  // Hidden when a tile's outer side is in the way of one of the aims: a marble showing only its
  // top over a ramp's edge is hidden for the player.
  const auto hiddenAlong = [&](const engine::Vector3& point) {
    const engine::Ray aim = camera->ScreenPointToRay(camera->WorldToScreenPoint(point));
    const float reach = std::max(0.0f, glm::distance(aim.origin, ground) - shortOfAim);
    const auto seen = engine::Physics::RaycastAll(aim.origin, aim.direction, reach);
    return std::any_of(seen.begin(), seen.end(),
                       [](const engine::RaycastHit& h) { return h.gameObject && IsOuterSide(h.gameObject->name()); });
  };
  if (std::none_of(aims.begin(), aims.end(), hiddenAlong)) return;

  const engine::Ray ray = camera->ScreenPointToRay(camera->WorldToScreenPoint(ground));
  const auto hits = engine::Physics::BoxCastAll(ray.origin, kSightBoxHalfExtents, ray.direction,
                                                engine::math::LookRotation(ray.direction),
                                                glm::distance(ray.origin, ground) - kSightBoxShortfall);
  for (const engine::RaycastHit& h : hits) {
    if (!h.gameObject) continue;
    engine::Transform* parent = h.gameObject->transform().parent();
    if (!parent) continue;
    const auto key = ParseTileName(parent->gameObject().name());
    // Something that is not a tile ends the test for this step.
    if (!key) return;
    if (!IsOuterSide(h.gameObject->name())) continue;
    MapManager* manager = mapManager_.get();
    // Heights come from the map, not the scene; with no map loaded there is nothing to read.
    if (!manager || !manager->getMap()) return;
    // A ramp hides with its high edge, though its centre may stand lower.
    const auto tile = manager->Get(key->first, key->second);
    if (std::max({tile->c, tile->nw, tile->ne, tile->sw, tile->se}) <= ground.y + kHidingHeight) continue;
    for (engine::MeshRenderer* renderer : parent->gameObject().GetComponentsInChildren<engine::MeshRenderer>()) {
      engine::GameObject& side = renderer->gameObject();
      auto* fade = side.GetComponent<AutoTransparent>();
      if (!fade) fade = side.AddComponent<AutoTransparent>();
      fade->BeTransparent(side.name());
    }
  }
}

}  // namespace orbwander
