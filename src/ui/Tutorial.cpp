#include "ui/Tutorial.h"

#include <cmath>

#include "core/GameState.h"
#include "core/GameStateHooks.h"
#include "core/NameManager.h"
#include "editor/Editor.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "level/TargetHooks.h"
#include "ui/TutorialObjects.h"
#include "ui/TutorialProgress.h"

namespace orbwander {

using engine::GameObject;
using engine::Ref;
using tutorial_detail::Named;
using tutorial_detail::Place;
using tutorial_detail::PositionOf;
using tutorial_detail::Show;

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
  // A newcomer reads every hint and then acts: the level's time waits for the walk-through.
  GameStateHooks::Current().clockHeld = [] {
    Tutorial* tutorial = Instance();
    return tutorial && tutorial->step != Step::NONE && tutorial->Active();
  };
}

bool Tutorial::ShowsKeys(ControlType control) {
  return control == ControlType::KEYBOARD || control == ControlType::GAMEPAD || control == ControlType::NONE;
}

bool Tutorial::Active() {
  const GameState* gs = State();
  return gs->settings.currentlevel <= 1 && gs->settings.tutorial;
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
  // U, D and L count for the editing steps as the panel's buttons do.
  if (Editor* e = editor.get()) {
    e->keyEdited = [] {
      if (Tutorial* tutorial = Instance()) tutorial->nextStep();
    };
  }
  // Trying again, or coming back from the title screen, goes on where the player left off.
  step = TutorialProgress::StartingStep(TutorialProgress::Of(*gamestate).reached, afterPause_);
}

GameState* Tutorial::State() {
  if (!gamestate) gamestate = GameState::Instance();
  return gamestate.get();
}

void Tutorial::OnFrame() {
  const bool active = Active();
  // The editing steps show the tile the selection starts on; only a change is passed on.
  const bool askSelection = active && (step == Step::CRAFTDOWN || step == Step::CRAFTUP || step == Step::CRAFTSMOOTH);
  if (Editor* e = editor.get(); e && askSelection != askedSelection_) e->showUnchosen = askSelection;
  askedSelection_ = askSelection;
  if (!active) return;
  if (step == Step::VIEW) {
    StopMarble();
    WatchView();
  }
  if (step == Step::MOVE) WatchMove();

  // Pausing or resuming ticks at once: the pause and resume steps, and a hint frozen by the
  // pause, follow the button without waiting for the next tick.
  const bool paused = State()->isPause();
  const bool pauseFlipped = paused != wasPaused_;
  wasPaused_ = paused;
  const double now = engine::Time::realtimeSinceStartup();
  if (!pauseFlipped && now - lasttime <= kTickInterval) return;
  lasttime = now;
  Tick();
}

void Tutorial::Tick() {
  GameState* gs = State();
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
  const Step done = step;
  ByStep();
  // A step completed just now: the hint that starts below is the next step's, so it points at
  // that step's marker, not at the one just left behind.
  if (step != done && step != Step::NONE && SearchMarker()) {
    screenPoint = getScreenPointObject();
    ByStep();
  }
  IdleTest();
  if (!running) disable();
}

bool Tutorial::SearchMarker() {
  const GameObject* marble = Player.get();
  if (!marble) return false;
  bool found = false;
  const engine::Vector3 from = marble->transform().position();
  const std::string name = std::string(StepName(step)) + std::string(kMarkerSuffix);
  float best = kMarkerSearchStart;
  for (GameObject* marker : GameObject::FindAll(name)) {
    const float distance = glm::distance(marker->transform().position(), from);
    if (distance < best) {
      gameobject = marker;
      engine::Log::Debug("gmoj:" + marker->name());
      best = distance;
      lastDistance = distance;
      found = true;
    }
  }
  return found;
}

void Tutorial::ByStep() {
  switch (step) {
    case Step::VIEW: WatchView(); break;
    case Step::NONE: nextStep(); break;
    case Step::CRAFTUP:
    case Step::CRAFTDOWN:
    case Step::CRAFTSMOOTH:
      if (gameobject) screenPoint = getScreenPointObject();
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

float Tutorial::TurnBetween(float from, float to) {
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

// The view is checked every frame, not only at the tick: a camera turned by keys or a quick
// drag may pass through the heading window between two ticks.
void Tutorial::WatchView() {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  const float heading = engine::math::ToEuler(camera->transform().rotation()).y;
  if (!viewFrom) viewFrom = heading;
  const float turned = TurnBetween(*viewFrom, heading);
  // Once the player has turned, the hint keeps dragging the way they turn: flipping it at a
  // heading would undo the turn made so far. A drag to the left lowers the heading.
  if (std::abs(turned) >= 1.0f) {
    viewleft = turned < 0;
  } else {
    viewleft = heading < kViewRightFrom || heading >= kViewLeftFrom;
  }
  const bool inWindow = heading > kViewLeftFrom && heading < kViewDoneBelow;
  if (inWindow || std::abs(turned) >= kViewTurnDone) nextStep();
}

// Rolling over the ring is over in a moment; the tick, every few seconds, would miss it.
void Tutorial::WatchMove() {
  const GameObject* marble = Player.get();
  const GameObject* marker = gameobject.get();
  if (!marble || !marker || marker->name() != std::string(StepName(Step::MOVE)) + std::string(kMarkerSuffix)) return;
  const engine::Vector3 d = marble->transform().position() - marker->transform().position();
  if (glm::length(engine::Vector2(d.x, d.z)) <= kMoveReached) moveReached_ = true;
}

// Nobody has chosen a tile yet: the editor's selection still stands on its first tile, which
// may be far off in a corner, and the first arrow key would jump it to the marble. It starts at
// the marble, where the arrows move it from and the player is looking.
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
  for (const Ref<GameObject>* pictogram : {&TouchRightUnselect, &TouchRightSelect, &TouchLeftUnselect, &TouchLeftSelect,
                                           &MouseLeftButton, &MouseRightButton, &MouseUnclick}) {
    Show(*pictogram, false);
  }
}

void Tutorial::nextStep() {
  StopAllSequences();
  hintsPlayed = 0;
  viewFrom.reset();
  switch (step) {
    case Step::MOVE:
      if (lastDistance > kMoveDistance || moveReached_) step = Step::VIEW;
      break;
    case Step::VIEW: step = Step::PAUSE; break;
    case Step::PAUSE: step = afterPause_; break;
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
  // Only the walk-through's own progress is kept (the buttons call this on any level).
  if (Active()) TutorialProgress::Of(*State()).reached = step;
}

engine::Vector3 Tutorial::WorldToScreen(const engine::Vector3& world) const {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return engine::Vector3(0);
  const engine::Vector3 p = camera->WorldToScreenPoint(world);
  return engine::Vector3(p.x, p.y, 0);
}

engine::Vector2 Tutorial::getScreenPointObject() const {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return engine::Vector2(kScreenMargin);
  engine::Vector3 p = camera->WorldToScreenPoint(PositionOf(gameobject) + kMarkerOffset);
  const auto w = static_cast<float>(engine::Screen::width());
  const auto h = static_cast<float>(engine::Screen::height());
  if (p.z > 0 && p.x >= 0 && p.x <= w && p.y >= 0 && p.y <= h) return engine::Vector2(p.x, p.y);
  // Behind the camera the projection comes out mirrored: it is below the bottom edge, on the
  // side it lies on.
  if (p.z <= 0) p = engine::Vector3(w - p.x, -1, p.z);
  const auto clamp = [](float v, float size) {
    if (v < kScreenMargin) return kScreenMargin;
    if (v > size - kScreenMargin) return size - kScreenMargin;
    return v;
  };
  return engine::Vector2(clamp(p.x, w), clamp(p.y, h));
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

}  // namespace orbwander
