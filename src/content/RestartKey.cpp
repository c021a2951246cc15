/*
 * Turns one key press into a restart or a question first, depending on the game state.
 */
#include "content/RestartKey.h"

#include "core/GameState.h"
#include "engine/scene/GameObject.h"
#include "ui/ActionKeys.h"
#include "ui/ControlGUIScript.h"

namespace orbwander::content {

void RestartKey::OnFrame() {
  ControlGUIScript* screen = controller.get();
  GameState* gs = GameState::Existing();
  if (!screen || !gs || !ActionKeys::Pressed(ActionKeys::kRestart)) return;
  const engine::GameObject* question = screen->restartGameUI.get();
  switch (gs->state) {
    case State::RUNNING:
      // Pausing comes first, so a second press finds the PAUSE state with the question open and
      // restarts there instead of asking again.
      screen->ChangeStatus();
      screen->ShowRestartGameUI();
      break;
    case State::PAUSE:
      if (question && question->activeSelf()) {
        screen->restart();
      } else {
        screen->ShowRestartGameUI();
      }
      break;
    case State::ENDLEVEL:
    case State::ENDGAME: screen->restart(); break;
    default: break;
  }
}

}  // namespace orbwander::content
