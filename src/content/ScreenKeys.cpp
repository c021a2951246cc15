#include "content/ScreenKeys.h"

#include "core/GameState.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Toggle.h"
#include "ui/ControlGUIScript.h"

namespace orbwander::content {

void ScreenKeys::OnFrame() {
  ControlGUIScript* screen = controller.get();
  GameState* gs = GameState::Existing();
  if (!screen || !gs) return;
  using engine::Input;
  using engine::KeyCode;
  const State state = gs->state;

  if (state == State::START) {
    if (Input::GetKeyDown(KeyCode::Return)) screen->PlayClick();
    else if (Input::GetKeyDown(KeyCode::LeftArrow)) screen->previus();
    else if (Input::GetKeyDown(KeyCode::RightArrow)) screen->next();
    return;
  }
  // Escape skips the guide video when it is let go: closed at the press, the key still held
  // would pause the game the guide hands back to.
  if (state == State::VIDEO && Input::GetKeyUp(KeyCode::Escape)) {
    screen->offVideoGuide();
    return;
  }

  // Escape pauses by itself (the game state sees it); here it only brings up the pause panel
  // with its buttons, whichever of the two ran first this frame.
  if (Input::GetKeyDown(KeyCode::Escape)) escapeFrames_ = 2;
  if (escapeFrames_ > 0) {
    --escapeFrames_;
    if (state == State::PAUSE) {
      engine::GameObject* panel = screen->pauseGameUI.get();
      if (panel && !screen->Asking()) panel->SetActive(true);
      escapeFrames_ = 0;
    }
    return;
  }
  const bool pauseKey = Input::GetKeyDown(KeyCode::P);
  const bool returnKey = Input::GetKeyDown(KeyCode::Return);
  if ((state == State::RUNNING && pauseKey) || (state == State::PAUSE && (pauseKey || returnKey))) {
    screen->ChangeStatus();
  } else if (state == State::ENDLEVEL && returnKey) {
    screen->nextLevel();
  } else if (state == State::ENDGAME && returnKey) {
    screen->restart();
  } else if (Input::GetKeyDown(KeyCode::G)) {
    // The video guide's toggle, where it is offered (level 1): on, and off again.
    engine::Toggle* guide = screen->tvidguide.get();
    if (guide && guide->gameObject().activeInHierarchy() && guide->IsInteractable()) guide->Press();
  }
}

}  // namespace orbwander::content
