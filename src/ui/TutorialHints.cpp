#include <cmath>
#include <sstream>

#include "core/GameState.h"
#include "editor/Editor.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "terrain/VornMap.h"
#include "ui/Tutorial.h"
#include "ui/TutorialObjects.h"

// The hint animations: frame-stepped sequences that move and switch the pictograms.
namespace orbwander {

using engine::GameObject;
using engine::Ref;
using tutorial_detail::Named;
using tutorial_detail::Place;
using tutorial_detail::PositionOf;

engine::Sequence Tutorial::ActionTutorial(Step tut) {
  if (running) co_return;
  running = true;
  disable();
  const ControlType control = State()->getCurrentControlType();
  const bool mouse = control == ControlType::MOUSE;
  const bool touch = control == ControlType::TOUCH;
  if (ShowsKeys(control) && tut != Step::NONE) {
    if (tut == Step::PAUSE || tut == Step::RESUME || tut == Step::IDEA) {
      PrimaryTarget = Named(tut == Step::IDEA ? kVideoGuideName : kPauseButtonName);
    }
    co_await KeyHint();
    co_await Finish();
    co_return;
  }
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
  ++hintsPlayed;
}

engine::Sequence Tutorial::Drag(Ref<GameObject> mover, Ref<GameObject> follower, Ref<GameObject> goal) {
  for (;;) {
    GameObject* from = mover.get();
    const GameObject* to = goal.get();
    if (!from || !to) co_return;
    const engine::Vector3 here = from->transform().position();
    const engine::Vector3 there = tutorial_detail::InsideScreen(*from, to->transform().position());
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
    engine::Log::Debug(line.str());
  }
  if (startPosition == engine::Vector3(0)) co_return;

  // Where the editor's selected tile shows; without an editor nothing is selected.
  bool nearSelection = false;
  if (const Editor* e = editor.get()) {
    const auto x = static_cast<float>(e->currentSelection.x);
    const auto z = static_cast<float>(e->currentSelection.z);
    // Asked now, after the wait: the map manager may hold another map (or none) by then.
    const VornMap* map = State()->getVornMap();
    const float y = map ? map->GetY(x, z) : 0.0f;
    selectionTile = engine::Vector2(WorldToScreen(engine::Vector3(x, y, z)));
    // Near on the screen is not enough: a neighbour of the marked tile, seen from afar, may
    // show as near, and the button would then edit the wrong tile.
    const engine::Vector3 marked = PositionOf(gameobject) + kMarkerOffset;
    const bool onMarked = !gameobject || (std::lround(marked.x) == e->currentSelection.x &&
                                          std::lround(marked.z) == e->currentSelection.z);
    nearSelection = onMarked && glm::distance(engine::Vector2(startPosition), selectionTile) <= kSelectionNear;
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

// The keys themselves are written on the screen by the overlay while the step lasts; the hint
// is the time the step's markers show with them.
engine::Sequence Tutorial::KeyHint() { co_await engine::WaitForSecondsRealtime{kKeyHintShown}; }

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
