#include "content/ScreenKeys.h"

#include "core/GameState.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "ui/ActionKeys.h"
#include "ui/ControlGUIScript.h"

namespace orbwander::content {

namespace {

using engine::Input;
using engine::KeyCode;

// Whether the action went down this frame, by its keys or its pad buttons.
bool Pressed(std::string_view action) { return ActionKeys::Pressed(action); }

}  // namespace

int ScreenKeys::StickRepeat::Step(float value, float seconds) {
  const int now = value >= kStickStep ? 1 : value <= -kStickStep ? -1 : 0;
  if (now != direction) {
    direction = now;
    heldFor = 0;
    return now;
  }
  if (now == 0) return 0;
  const float before = heldFor;
  heldFor += seconds;
  if (heldFor < kRepeatDelay) return 0;
  const int stepsBefore = before < kRepeatDelay ? -1 : static_cast<int>((before - kRepeatDelay) / kRepeatEvery);
  const int steps = static_cast<int>((heldFor - kRepeatDelay) / kRepeatEvery);
  return steps > stepsBefore ? now : 0;
}

int ScreenKeys::FocusStep(State state) {
  int step = 0;
  if (Input::GetKeyDown(KeyCode::Tab)) {
    step += Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift) ? -1 : 1;
  }
  // While paused the arrows and the d-pad choose the editor's tile.
  if (state != State::PAUSE) {
    if (Pressed(ActionKeys::kMenuDown)) ++step;
    if (Pressed(ActionKeys::kMenuUp)) --step;
  }
  // The stick's y grows downwards, the way the buttons are listed.
  step += stickY_.Step(Input::GetPadAxis(engine::PadAxis::LeftY), engine::Time::unscaledDeltaTime());
  return step;
}

void ScreenKeys::OnFrame() {
  ControlGUIScript* screen = controller.get();
  GameState* gs = GameState::Existing();
  if (!screen || !gs) return;
  const State state = gs->state;
  const State before = lastState_;
  lastState_ = state;
  focus.Update(FocusStep(state));
  const bool confirm = Pressed(ActionKeys::kConfirm);

  const auto pressFocused = [&] {
    engine::Button* button = focus.focused();
    if (!button || !button->IsInteractable()) return false;
    button->Press();
    return true;
  };

  if (state == State::START) {
    // Not while the controls panel stands in for the menu.
    const float stick = focus.shownPanel() ? Input::GetPadAxis(engine::PadAxis::LeftX) : 0.0f;
    const int turn = stickX_.Step(stick, engine::Time::unscaledDeltaTime()) +
                     (Pressed(ActionKeys::kMenuRight) ? 1 : 0) - (Pressed(ActionKeys::kMenuLeft) ? 1 : 0);
    if (confirm) {
      if (!pressFocused()) screen->PlayClick();
    } else if (turn < 0) {
      screen->previus();
    } else if (turn > 0) {
      screen->next();
    }
    return;
  }
  stickX_ = {};

  // The guide closes when back is let go: held on into the game, it would pause it at once.
  if (state == State::VIDEO && ActionKeys::Released(ActionKeys::kBack)) {
    screen->offVideoGuide();
    return;
  }
  if (Pressed(ActionKeys::kBack)) {
    if (state == State::PAUSE && before == State::PAUSE && screen->Asking()) {
      // The question's safe answer: stay, carry on.
      screen->HideStopGameUI();
      screen->HideRestartGameUI();
      return;
    }
    // Back pauses by itself (the game state sees it); here it only brings up the pause panel
    // with its buttons, whichever of the two ran first this frame.
    if (state == State::RUNNING || (state == State::PAUSE && before != State::PAUSE)) escapeFrames_ = 2;
  }
  if (escapeFrames_ > 0) {
    --escapeFrames_;
    if (state == State::PAUSE) {
      engine::GameObject* panel = screen->pauseGameUI.get();
      if (panel && !screen->Asking()) panel->SetActive(true);
      escapeFrames_ = 0;
    }
    return;
  }

  const bool pause = Pressed(ActionKeys::kPause);
  if ((state == State::RUNNING || state == State::PAUSE) && pause) {
    screen->ChangeStatus();
  } else if (confirm && state != State::RUNNING) {
    if (pressFocused()) return;
    // The panel is not up yet in the frame the state changes: its first button's operation.
    if (state == State::PAUSE)
      screen->ChangeStatus();
    else if (state == State::ENDLEVEL)
      screen->nextLevel();
    else if (state == State::ENDGAME)
      screen->restart();
    else if (state == State::VIDEO)
      screen->offVideoGuide();
  } else if (Pressed(ActionKeys::kGuide)) {
    // The video guide's toggle, where it is offered (level 1): on, and off again.
    engine::Toggle* guide = screen->tvidguide.get();
    if (guide && guide->gameObject().activeInHierarchy() && guide->IsInteractable()) guide->Press();
  }
}

}  // namespace orbwander::content
