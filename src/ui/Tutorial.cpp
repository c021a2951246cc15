#include "ui/Tutorial.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "core/GameState.h"
#include "core/GameStateHooks.h"
#include "core/NameManager.h"
#include "editor/Editor.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "level/PlayerController.h"
#include "level/TargetHooks.h"
#include "terrain/VornMap.h"

namespace orbwander {

namespace {

using engine::GameObject;
using engine::Ref;

void Show(const Ref<GameObject>& object, bool shown) {
  if (GameObject* o = object.get()) o->SetActive(shown);
}

void Place(const Ref<GameObject>& object, const engine::Vector3& position) {
  if (GameObject* o = object.get()) o->transform().SetPosition(position);
}

engine::Vector3 PositionOf(const Ref<GameObject>& object) {
  const GameObject* o = object.get();
  return o ? o->transform().position() : engine::Vector3(0);
}

Ref<GameObject> Named(std::string_view name) { return GameObject::Find(name); }

}  // namespace

Tutorial* Tutorial::Instance() {
  if (Tutorial* held = instance_.get()) return held;
  GameObject* host = GameObject::Find(kObjectName);
  Tutorial* found = host ? host->GetComponent<Tutorial>() : nullptr;
  instance_ = found;
  return found;
}

void Tutorial::InstallHooks() {
  GameStateHooks::Current().controlTypeSet = [](ControlType) {
    if (Tutorial* tutorial = Instance()) tutorial->StopTutorial();
  };
  TargetHooks::Current().stopMarbleOnEntry = [] {
    const Tutorial* tutorial = Instance();
    return tutorial && tutorial->step != Step::NONE;
  };
}

std::string_view Tutorial::StepName(Step s) {
  switch (s) {
    case Step::VIEW: return "VIEW";
    case Step::NONE: return "NONE";
    case Step::CRAFTUP: return "CRAFTUP";
    case Step::CRAFTDOWN: return "CRAFTDOWN";
    case Step::CRAFTSMOOTH: return "CRAFTSMOOTH";
    case Step::MOVE: return "MOVE";
    case Step::PAUSE: return "PAUSE";
    case Step::RESUME: return "RESUME";
    case Step::IDEA: return "IDEA";
  }
  return "NONE";
}

void Tutorial::OnCreate() {
  InstallHooks();
  gamestate = GameState::Instance();
  selectionTile = engine::Vector2(0, 0);
  if (GameObject* ui = GameObject::Find(NameManager::mainGUI)) editor = ui->GetComponent<Editor>();
  TouchRightUnselect = Named("TouchRightUnselect");
  TouchRightSelect = Named("TouchRightSelect");
  TouchLeftUnselect = Named("TouchLeftUnselect");
  TouchLeftSelect = Named("TouchLeftSelect");
  PrimaryTarget = Named("PrimaryTarget");
  SecondaryTarget = Named("SecondaryTarget");
  MouseUnclick = Named("MouseUnclick");
  MouseRightButton = Named("MouseRightButton");
  MouseLeftButton = Named("MouseLeftButton");
  disable();
  startPosition = PositionOf(TouchRightSelect);
  Player = gamestate->getPlayer();
  if (GameObject* marble = Player.get()) rb = marble->GetComponent<engine::Rigidbody>();
}

GameState* Tutorial::State() {
  if (!gamestate) gamestate = GameState::Instance();
  return gamestate.get();
}

void Tutorial::OnFrame() {
  GameState* gs = State();
  if (gs->settings.currentlevel > 1 || !gs->settings.tutorial) return;
  if (step == Step::VIEW) StopMarble();

  const double now = engine::Time::realtimeSinceStartup();
  if (now - lasttime <= kTickInterval) return;
  lasttime = now;
  Tick();
}

void Tutorial::Tick() {
  GameState* gs = State();
  // The map manager may load another map: always take the one it holds now.
  if (VornMap* current = gs->getVornMap()) vornmap = current;
  if (!Player) {
    Player = gs->getPlayer();
    if (GameObject* marble = Player.get()) rb = marble->GetComponent<engine::Rigidbody>();
  }

  SearchMarker();
  if (!gameobject) {
    nextStep();
  } else {
    screenPoint = getScreenPointObject();
  }
  ByStep();
  IdleTest();
  if (!running) disable();
}

void Tutorial::SearchMarker() {
  const GameObject* marble = Player.get();
  if (!marble) return;
  const engine::Vector3 from = marble->transform().position();
  const std::string name = std::string(StepName(step)) + std::string(kMarkerSuffix);
  float best = kMarkerSearchStart;
  for (GameObject* marker : GameObject::FindAll(name)) {
    const float distance = glm::distance(marker->transform().position(), from);
    if (distance < best) {
      gameobject = marker;
      engine::Log::Info("gmoj:" + marker->name());
      best = distance;
      lastDistance = distance;
    }
  }
}

void Tutorial::ByStep() {
  switch (step) {
    case Step::VIEW: {
      const engine::Camera* camera = engine::Camera::main();
      if (!camera) break;
      const float heading = engine::math::ToEuler(camera->transform().rotation()).y;
      viewleft = heading < kViewRightFrom || heading >= kViewLeftFrom;
      if (heading > kViewLeftFrom && heading < kViewDoneBelow) nextStep();
      break;
    }
    case Step::NONE:
      nextStep();
      break;
    case Step::CRAFTUP:
    case Step::CRAFTDOWN:
    case Step::CRAFTSMOOTH:
      startPosition = engine::Vector3(screenPoint, 0);
      SecondaryTarget = Named(step == Step::CRAFTUP     ? kRaiseButtonName
                              : step == Step::CRAFTDOWN ? kLowerButtonName
                                                        : kSmoothButtonName);
      break;
    case Step::MOVE:
      if (const GameObject* marble = Player.get()) startPosition = WorldToScreen(marble->transform().position());
      Place(PrimaryTarget, engine::Vector3(screenPoint, 0));
      nextStep();
      break;
    case Step::PAUSE:
      StopMarble();
      PrimaryTarget = Named(kPauseButtonName);
      Place(SecondaryTarget, engine::Vector3(screenPoint, 0));
      if (State()->isPause()) nextStep();
      break;
    case Step::RESUME:
      StopMarble();
      PrimaryTarget = Named(kPauseButtonName);
      if (!State()->isPause()) nextStep();
      break;
    case Step::IDEA:
      startPosition = engine::Vector3(screenPoint, 0);
      PrimaryTarget = Named(kVideoGuideName);
      break;
  }
}

void Tutorial::IdleTest() {
  const engine::Rigidbody* body = rb.get();
  const float marbleSpeed = body ? glm::length(body->velocity()) : 0.0f;
  const bool idle = engine::Input::touchCount() == 0 && !engine::Input::GetMouseButton(0) && step != Step::NONE &&
                    marbleSpeed < kIdleSpeed;
  if (idle) {
    StartTutorial();
  } else {
    StopAllSequences();
    running = false;
    disable();
  }
}

void Tutorial::StopMarble() {
  if (engine::Rigidbody* body = rb.get()) {
    body->SetVelocity(engine::Vector3(0));
    body->SetAngularVelocity(engine::Vector3(0));
  }
}

void Tutorial::StartTutorial() {
  if (step != previusStep) StopTutorial();
  previusStep = step;
  if (!running) StartSequence(ActionTutorial(previusStep));
}

void Tutorial::StopTutorial() {
  StopAllSequences();
  running = false;
  disable();
}

void Tutorial::runningOff() {
  running = false;
  disable();
}

void Tutorial::disable() {
  for (const Ref<GameObject>* pictogram : {&TouchRightUnselect, &TouchRightSelect, &TouchLeftUnselect,
                                           &TouchLeftSelect, &MouseLeftButton, &MouseRightButton, &MouseUnclick}) {
    Show(*pictogram, false);
  }
}

void Tutorial::nextStep() {
  StopAllSequences();
  switch (step) {
    case Step::MOVE:
      if (lastDistance > kMoveDistance) step = Step::VIEW;
      break;
    case Step::VIEW: step = Step::PAUSE; break;
    case Step::PAUSE: step = Step::CRAFTDOWN; break;
    case Step::CRAFTDOWN: step = Step::CRAFTUP; break;
    case Step::CRAFTUP: step = Step::CRAFTSMOOTH; break;
    case Step::CRAFTSMOOTH: step = Step::RESUME; break;
    case Step::RESUME: step = Step::IDEA; break;
    case Step::IDEA: {
      step = Step::NONE;
      GameState* gs = State();
      gs->settings.tutorial = false;
      gs->settings.Save();
      break;
    }
    default: step = Step::NONE; break;
  }
}

engine::Vector3 Tutorial::WorldToScreen(const engine::Vector3& world) const {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return engine::Vector3(0);
  const engine::Vector3 p = camera->WorldToScreenPoint(world);
  return engine::Vector3(p.x, p.y, 0);
}

engine::Vector2 Tutorial::getScreenPointObject() const {
  const engine::Vector3 p = WorldToScreen(PositionOf(gameobject) + kMarkerOffset);
  const auto clamp = [](float v, float size) {
    if (v < kScreenMargin) return kScreenMargin;
    if (v > size - kScreenMargin) return size - kScreenMargin;
    return v;
  };
  return engine::Vector2(clamp(p.x, static_cast<float>(engine::Screen::width())),
                 clamp(p.y, static_cast<float>(engine::Screen::height())));
}

engine::Vector3 Tutorial::UIScreenPosition(const GameObject* object) const {
  if (!object) return engine::Vector3(0);
  const auto* rect = object->GetComponent<engine::RectTransform>();
  if (!rect) return engine::Vector3(engine::Vector2(object->transform().position()), 0);
  const auto corners = rect->GetWorldCorners();
  return engine::Vector3((engine::Vector2(corners[0]) + engine::Vector2(corners[2])) * 0.5f, 0);
}

void Tutorial::touchHands(bool left, bool right) {
  Show(TouchRightSelect, right);
  Show(TouchRightUnselect, !right);
  Show(TouchLeftSelect, left);
  Show(TouchLeftUnselect, !left);
}

void Tutorial::touchLeftHand(bool left) {
  Show(TouchRightSelect, false);
  Show(TouchRightUnselect, false);
  Show(TouchLeftSelect, left);
  Show(TouchLeftUnselect, !left);
}

void Tutorial::touchRightHand(bool right) {
  Show(TouchRightSelect, right);
  Show(TouchRightUnselect, !right);
  Show(TouchLeftSelect, false);
  Show(TouchLeftUnselect, false);
}

void Tutorial::MouseButton(bool left, bool right) {
  Show(MouseLeftButton, left);
  Show(MouseRightButton, right);
  Show(MouseUnclick, !left && !right);
}

engine::Sequence Tutorial::ActionTutorial(Step tut) {
  if (running) co_return;
  running = true;
  disable();
  const ControlType control = State()->getCurrentControlType();
  const bool mouse = control == ControlType::MOUSE;
  const bool touch = control == ControlType::TOUCH;
  switch (tut) {
    case Step::VIEW:
      if (mouse) co_await ViewMouse();
      if (touch) co_await ViewTouch();
      break;
    case Step::MOVE:
      if (mouse) co_await MoveMouse();
      if (touch) co_await MoveTouch();
      break;
    case Step::CRAFTUP:
    case Step::CRAFTDOWN:
    case Step::CRAFTSMOOTH:
      if (mouse || touch) co_await Craft(mouse);
      break;
    case Step::PAUSE:
    case Step::RESUME:
    case Step::IDEA:
      PrimaryTarget = Named(step == Step::IDEA ? kVideoGuideName : kPauseButtonName);
      if (mouse || touch) co_await TapButton(mouse);
      break;
    default:
      disable();
      co_await engine::WaitForSeconds{0};
      break;
  }
  co_await Finish();
}

engine::Sequence Tutorial::Finish() {
  co_await engine::WaitForSecondsRealtime{0.5};
  disable();
  running = false;
}

engine::Sequence Tutorial::Drag(Ref<GameObject> mover, Ref<GameObject> follower, Ref<GameObject> goal) {
  for (;;) {
    GameObject* from = mover.get();
    const GameObject* to = goal.get();
    if (!from || !to) co_return;
    const engine::Vector3 here = from->transform().position();
    const engine::Vector3 there = to->transform().position();
    const float left = glm::distance(here, there);
    if (left <= kDragArrival) co_return;
    const float reach = engine::Time::deltaTime() * speed;
    from->transform().SetPosition(reach >= left ? there : here + (there - here) * (reach / left));
    if (follower) Place(follower, from->transform().position());
    co_await engine::WaitForSeconds{kDragWait};
  }
}

engine::Sequence Tutorial::ViewMouse() {
  const int w = engine::Screen::width();
  const int h = engine::Screen::height();
  const engine::Vector3 a(static_cast<float>(3 * w / 4), static_cast<float>(h / 2), 0);
  const engine::Vector3 b(static_cast<float>(w / 4), static_cast<float>(h / 2), 0);
  startPosition = viewleft ? a : b;
  targetPosition = viewleft ? b : a;
  disable();
  co_await engine::WaitForSeconds{0.5};
  Place(MouseRightButton, startPosition);
  Place(MouseUnclick, startPosition);
  Place(PrimaryTarget, targetPosition);
  MouseButton(false, false);
  co_await engine::WaitForSeconds{1};
  MouseButton(false, true);
  co_await engine::WaitForSeconds{1};
  co_await Drag(MouseRightButton, MouseUnclick, PrimaryTarget);
  MouseButton(false, true);
  co_await engine::WaitForSeconds{0.5};
  MouseButton(false, false);
  co_await engine::WaitForSeconds{0.3};
}

engine::Sequence Tutorial::ViewTouch() {
  const int w = engine::Screen::width();
  const int h = engine::Screen::height();
  const float middle = static_cast<float>(h / 2);
  startPosition = viewleft ? engine::Vector3(static_cast<float>(3 * w / 4), middle, 0)
                           : engine::Vector3(static_cast<float>(w / 2), middle, 0);
  targetPosition = viewleft ? engine::Vector3(static_cast<float>(w / 2), middle, 0)
                            : engine::Vector3(static_cast<float>(5 * w / 8), middle, 0);
  disable();
  co_await engine::WaitForSeconds{0.5};
  const engine::Vector3 holder(static_cast<float>(w / 4), middle, 0);
  Place(TouchLeftSelect, holder);
  Place(TouchLeftUnselect, holder);
  Place(TouchRightSelect, startPosition);
  Place(TouchRightUnselect, startPosition);
  Place(PrimaryTarget, targetPosition);
  touchHands(false, false);
  co_await engine::WaitForSeconds{1};
  touchHands(true, true);
  co_await engine::WaitForSeconds{1};
  co_await Drag(TouchRightSelect, TouchRightUnselect, PrimaryTarget);
  touchHands(true, true);
  co_await engine::WaitForSeconds{0.5};
  touchHands(false, false);
  co_await engine::WaitForSeconds{0.3};
}

engine::Sequence Tutorial::MoveMouse() {
  Place(MouseUnclick, startPosition);
  Place(MouseLeftButton, startPosition);
  co_await engine::WaitForSeconds{0.5};
  MouseButton(false, false);
  co_await engine::WaitForSeconds{0.5};
  MouseButton(true, false);
  co_await engine::WaitForSeconds{0.5};
  co_await Drag(MouseLeftButton, nullptr, PrimaryTarget);
  const engine::Vector3 goal = PositionOf(PrimaryTarget);
  Place(MouseLeftButton, goal);
  Place(MouseUnclick, goal);
  MouseButton(false, false);
  co_await engine::WaitForSeconds{0.01};
}

engine::Sequence Tutorial::MoveTouch() {
  Place(TouchRightSelect, startPosition);
  Place(TouchRightUnselect, startPosition);
  co_await engine::WaitForSeconds{0.5};
  touchRightHand(false);
  co_await engine::WaitForSeconds{0.5};
  touchRightHand(true);
  co_await engine::WaitForSeconds{0.5};
  co_await Drag(TouchRightSelect, nullptr, PrimaryTarget);
  const engine::Vector3 goal = PositionOf(PrimaryTarget);
  Place(TouchRightSelect, goal);
  Place(TouchRightUnselect, goal);
  touchRightHand(false);
  co_await engine::WaitForSeconds{0.01};
}

engine::Sequence Tutorial::Craft(bool mouse) {
  co_await engine::WaitForSecondsRealtime{0.5};
  {
    std::ostringstream line;
    line << "(" << startPosition.x << ", " << startPosition.y << ", " << startPosition.z << ")";
    engine::Log::Info(line.str());
  }
  if (startPosition == engine::Vector3(0)) co_return;

  // Where the editor's selected tile shows; without an editor nothing is selected.
  bool nearSelection = false;
  if (const Editor* e = editor.get()) {
    const auto x = static_cast<float>(e->currentSelection.x);
    const auto z = static_cast<float>(e->currentSelection.z);
    const float y = vornmap ? vornmap->GetY(x, z) : 0.0f;
    selectionTile = engine::Vector2(WorldToScreen(engine::Vector3(x, y, z)));
    nearSelection = glm::distance(engine::Vector2(startPosition), selectionTile) <= kSelectionNear;
  }

  if (mouse) {
    const engine::Vector3 at = nearSelection ? UIScreenPosition(SecondaryTarget.get()) : startPosition;
    Place(MouseLeftButton, at);
    Place(MouseUnclick, at);
    MouseButton(false, false);
    co_await engine::WaitForSecondsRealtime{1};
    MouseButton(true, false);
    co_await engine::WaitForSecondsRealtime{1};
    MouseButton(false, false);
    co_return;
  }
  const engine::Vector3 button = PositionOf(SecondaryTarget);
  Place(TouchLeftSelect, button);
  Place(TouchLeftUnselect, button);
  Place(TouchRightSelect, startPosition);
  Place(TouchRightUnselect, startPosition);
  if (!nearSelection) {
    touchRightHand(false);
    co_await engine::WaitForSecondsRealtime{1};
    touchRightHand(true);
  } else {
    touchLeftHand(false);
    co_await engine::WaitForSecondsRealtime{1};
    touchLeftHand(true);
  }
  co_await engine::WaitForSecondsRealtime{1};
}

engine::Sequence Tutorial::TapButton(bool mouse) {
  co_await engine::WaitForSecondsRealtime{0.5};
  const engine::Vector3 at = UIScreenPosition(PrimaryTarget.get());
  if (mouse) {
    Place(MouseLeftButton, at);
    Place(MouseUnclick, at);
    MouseButton(false, false);
    co_await engine::WaitForSecondsRealtime{1};
    MouseButton(true, false);
    co_await engine::WaitForSecondsRealtime{1};
    MouseButton(false, false);
    co_return;
  }
  Place(TouchRightSelect, at);
  Place(TouchRightUnselect, at);
  touchRightHand(false);
  co_await engine::WaitForSecondsRealtime{1};
  touchRightHand(true);
  co_await engine::WaitForSecondsRealtime{1};
}

}  // namespace orbwander
