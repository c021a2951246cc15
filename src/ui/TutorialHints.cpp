#include <cmath>
#include <optional>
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
  // Each hint runs one shared sequence, awaited from here: a sequence nested one deeper would
  // end a frame later. Its presser is a named local: GCC 12 destroys a class temporary chosen
  // by ?: inside a co_await expression twice.
  switch (tut) {
    case Step::VIEW:
      if (mouse || touch) {
        AimView(mouse);
        const Presser swiper = mouse ? RightMouse() : BothHands();
        co_await Swipe(swiper, !mouse);
      }
      break;
    case Step::MOVE:
      if (mouse || touch) {
        const Presser dragger = mouse ? LeftMouse() : RightHand();
        co_await DragToTarget(dragger);
      }
      break;
    case Step::CRAFTUP:
    case Step::CRAFTDOWN:
    case Step::CRAFTSMOOTH:
      if (mouse || touch) {
        co_await engine::WaitForSecondsRealtime{0.5};
        if (const std::optional<TapPlan> tap = CraftTap(mouse)) co_await Tap(tap->presser, tap->at);
      }
      break;
    case Step::PAUSE:
    case Step::RESUME:
    case Step::IDEA:
      PrimaryTarget = Named(step == Step::IDEA ? kVideoGuideName : kPauseButtonName);
      if (mouse || touch) {
        co_await engine::WaitForSecondsRealtime{0.5};
        const Presser tapper = mouse ? LeftMouse() : RightHand();
        co_await Tap(tapper, UIScreenPosition(PrimaryTarget.get()));
      }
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

Tutorial::Presser Tutorial::LeftMouse() {
  return {MouseLeftButton, MouseUnclick, [this](bool pressed) { MouseButton(pressed, false); }, true};
}

Tutorial::Presser Tutorial::RightMouse() {
  return {MouseRightButton, MouseUnclick, [this](bool pressed) { MouseButton(false, pressed); }, true};
}

Tutorial::Presser Tutorial::LeftHand() {
  return {TouchLeftSelect, TouchLeftUnselect, [this](bool pressed) { touchLeftHand(pressed); }, false};
}

Tutorial::Presser Tutorial::RightHand() {
  return {TouchRightSelect, TouchRightUnselect, [this](bool pressed) { touchRightHand(pressed); }, false};
}

Tutorial::Presser Tutorial::BothHands() {
  return {TouchRightSelect, TouchRightUnselect, [this](bool pressed) { touchHands(pressed, pressed); }, false};
}

engine::Sequence Tutorial::Tap(Presser presser, engine::Vector3 at) {
  Place(presser.pressed, at);
  Place(presser.released, at);
  presser.show(false);
  co_await engine::WaitForSecondsRealtime{1};
  presser.show(true);
  co_await engine::WaitForSecondsRealtime{1};
  if (presser.letsGoAfterTap) presser.show(false);
}

engine::Sequence Tutorial::Swipe(Presser presser, bool otherHandHolds) {
  disable();
  co_await engine::WaitForSeconds{0.5};
  if (otherHandHolds) {
    const engine::Vector3 holder(static_cast<float>(engine::Screen::width() / 4),
                                 static_cast<float>(engine::Screen::height() / 2), 0);
    Place(TouchLeftSelect, holder);
    Place(TouchLeftUnselect, holder);
  }
  Place(presser.pressed, startPosition);
  Place(presser.released, startPosition);
  Place(PrimaryTarget, targetPosition);
  presser.show(false);
  co_await engine::WaitForSeconds{1};
  presser.show(true);
  co_await engine::WaitForSeconds{1};
  co_await Drag(presser.pressed, presser.released, PrimaryTarget);
  presser.show(true);
  co_await engine::WaitForSeconds{0.5};
  presser.show(false);
  co_await engine::WaitForSeconds{0.3};
}

engine::Sequence Tutorial::DragToTarget(Presser presser) {
  Place(presser.pressed, startPosition);
  Place(presser.released, startPosition);
  co_await engine::WaitForSeconds{0.5};
  presser.show(false);
  co_await engine::WaitForSeconds{0.5};
  presser.show(true);
  co_await engine::WaitForSeconds{0.5};
  co_await Drag(presser.pressed, nullptr, PrimaryTarget);
  const engine::Vector3 goal = PositionOf(PrimaryTarget);
  Place(presser.pressed, goal);
  Place(presser.released, goal);
  presser.show(false);
  co_await engine::WaitForSeconds{0.01};
}

void Tutorial::AimView(bool mouse) {
  const int w = engine::Screen::width();
  const int h = engine::Screen::height();
  const float middle = static_cast<float>(h / 2);
  const auto across = [middle](int x) { return engine::Vector3(static_cast<float>(x), middle, 0); };
  // A mouse swipes across half the screen; a hand, while the other holds the left quarter,
  // swipes a shorter way on the right half.
  if (mouse) {
    startPosition = viewleft ? across(3 * w / 4) : across(w / 4);
    targetPosition = viewleft ? across(w / 4) : across(3 * w / 4);
  } else {
    startPosition = viewleft ? across(3 * w / 4) : across(w / 2);
    targetPosition = viewleft ? across(w / 2) : across(5 * w / 8);
  }
}

std::optional<Tutorial::TapPlan> Tutorial::CraftTap(bool mouse) {
  {
    std::ostringstream line;
    line << "(" << startPosition.x << ", " << startPosition.y << ", " << startPosition.z << ")";
    engine::Log::Debug(line.str());
  }
  if (startPosition == engine::Vector3(0)) return std::nullopt;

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

  if (mouse) return TapPlan{LeftMouse(), nearSelection ? UIScreenPosition(SecondaryTarget.get()) : startPosition};
  // The right hand stands on the tile, the left one on the button; the one that taps shows.
  const engine::Vector3 button = PositionOf(SecondaryTarget);
  Place(TouchLeftSelect, button);
  Place(TouchLeftUnselect, button);
  Place(TouchRightSelect, startPosition);
  Place(TouchRightUnselect, startPosition);
  return nearSelection ? TapPlan{LeftHand(), button} : TapPlan{RightHand(), startPosition};
}

// The keys themselves are written on the screen by the overlay while the step lasts; the hint
// is the time the step's markers show with them.
engine::Sequence Tutorial::KeyHint() { co_await engine::WaitForSecondsRealtime{kKeyHintShown}; }

}  // namespace orbwander
