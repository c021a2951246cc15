/*
 * Plays the game through its buttons. OnFrame waits for a random moment, then hands over to the
 * method for the current game state, which presses widgets by object name. Press reports whether
 * the press went through, and the counters rise only on that. The chooser steps and edits left
 * carry a plan over several actions.
 */
#include "app/SoakPlayer.h"

#include "core/GameState.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Selectable.h"

namespace orbwander::app {

namespace {

constexpr int kMaxChooserSteps = 12;

}  // namespace

bool SoakPlayer::Press(const std::string& name) {
  engine::GameObject* object = engine::GameObject::Find(name);
  engine::Selectable* widget = object ? object->GetComponent<engine::Selectable>() : nullptr;
  if (!widget || !widget->IsInteractable()) return false;
  widget->Press();
  return true;
}

void SoakPlayer::OnFrame() {
  GameState* gs = GameState::Existing();
  if (!gs) return;
  const double now = engine::Time::realtimeSinceStartup();
  const int state = static_cast<int>(gs->state);
  // lastState_ starts at -1, so the first frame with a game state counts as a change. Returning to
  // the title clears the chooser plan, so a new one is drawn there.
  if (state != lastState_) {
    lastState_ = state;
    nextAction_ = now + Uniform(0.5, 3.0);  // a player takes a moment to react to a new screen
    if (gs->state == State::START) chooserSteps_ = -1;
  }
  if (now < nextAction_) return;
  // Set before the handlers run because WhileRunning adds to it: 0.2 to 1 s here becomes 2.2 to 9
  // s there.
  nextAction_ = now + Uniform(0.2, 1.0);

  switch (gs->state) {
    case State::START: OnTitle(); break;
    case State::RUNNING: WhileRunning(); break;
    case State::PAUSE: WhilePaused(); break;
    case State::VIDEO:
      if (Press("CloseGuide")) videoOpen_ = false;
      break;
    case State::ENDLEVEL:
      // Chances are 0.8 to go on, 0.1 to play again and 0.1 to leave. A press that fails counts
      // nothing and is drawn afresh at the next action.
      if (Press(Chance(0.8) ? "NextLevel" : (Chance(0.5) ? "PlayAgain" : "EndMainMenu"))) {
        ++counts_.wins;
        lastLevel = gs->settings.currentlevel;
      }
      break;
    case State::ENDGAME: {
      const bool again = Chance(0.4);
      if (Press(again ? "TryAgain" : "OutMainMenu")) {
        ++counts_.timeOuts;
        if (!again) ++counts_.menus;
      }
      break;
    } break;
    default: break;  // loading: wait
  }
}

void SoakPlayer::OnTitle() {
  // Drawn once per visit: with 3, three actions press the chooser and the fourth presses Play. A
  // step is used up even if its button could not be pressed.
  if (chooserSteps_ < 0) chooserSteps_ = std::uniform_int_distribution<int>(0, kMaxChooserSteps)(random_);
  if (chooserSteps_ > 0) {
    --chooserSteps_;
    Press(Chance(0.6) ? "Previous" : "Next");
    return;
  }
  if (Press("Play")) {
    if (GameState* gs = GameState::Existing()) lastLevel = gs->settings.currentlevel;
  }
}

void SoakPlayer::WhileRunning() {
  nextAction_ += Uniform(2.0, 8.0);  // play a while between interruptions
  if (Chance(0.6)) {
    if (Press("IStatus")) {
      ++counts_.pauses;
      editsLeft_ = std::uniform_int_distribution<int>(0, 5)(random_);
    }
  } else if (Chance(0.15) && !videoOpen_) {
    if (Press("IVidGuide")) {
      ++counts_.videos;
      videoOpen_ = true;
    }
  }
}

void SoakPlayer::WhilePaused() {
  // Edits come first; an attempt uses one up whether or not its button responds.
  if (editsLeft_ > 0) {
    --editsLeft_;
    static const char* const kEditButtons[] = {"LevelUP", "LevelDOWN", "Smooth"};
    if (Press(kEditButtons[std::uniform_int_distribution<int>(0, 2)(random_)])) ++counts_.edits;
    return;
  }
  if (Chance(0.12)) {
    // The confirmation is tried in the same frame, and only if the first press worked; the restart
    // counts when both did.
    if (Press("PauseRestart") && Press("ConfirmRestart")) ++counts_.restarts;
  } else if (Chance(0.2)) {
    if (Press("PauseMainMenu") && Press("ConfirmLeave")) ++counts_.menus;
  } else {
    Press("Resume");
  }
}

}  // namespace orbwander::app
