// The operations bound to the game screen's buttons and toggles.
#include "ui/ControlGUIScript.h"

#include "core/GameState.h"
#include "editor/Editor.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/PlatformTraits.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Toggle.h"
#include "ui/Tutorial.h"
#include "ui/Video.h"

namespace orbwander {
namespace {

void AdvanceTutorial() {
  if (Tutorial* tutorial = Tutorial::Instance()) tutorial->nextStep();
}

}  // namespace

void ControlGUIScript::Quit() {
  KeepLevelEdits();
#if defined(__ANDROID__)
  // The game keeps running; the host activity goes to the background.
  if (backgroundHandler_) {
    backgroundHandler_();
  } else {
    engine::Log::Warning("Quit: no handler to send the activity to the background");
  }
#else
  // Where the program cannot end (a browser tab), Quit leaves for the title.
  if (!engine::PlatformTraits::QuitEndsProgram()) return returnMainMenu();
  gameObject().world().RequestQuit();
#endif
}

void ControlGUIScript::stateButton() {
  GameState& state = *SharedState();
  if (state.isPause()) {
    state.Resume();
  } else {
    state.Pause();
  }
}

void ControlGUIScript::ChangeStatus() {
  GameState& state = *SharedState();
  if (state.state == State::VIDEO || ControlsShown()) return;
  // The time scale follows in the game state's own update.
  state.SetPaused(!state.isPause(), GameState::PauseClock::Left);
  SetShown(pauseGameUI, state.isPause());
  // A question asked from the pause menu goes with it.
  if (!state.isPause()) {
    SetShown(stopGameUI, false);
    SetShown(restartGameUI, false);
  }
}

bool ControlGUIScript::ControlsShown() const {
  const engine::GameObject* controls = controlsUI.get();
  return controls && controls->activeSelf();
}

bool ControlGUIScript::Asking() const {
  for (const engine::Ref<engine::GameObject>& dialog : {stopGameUI, restartGameUI, controlsUI}) {
    if (const engine::GameObject* d = dialog.get(); d && d->activeSelf()) return true;
  }
  return false;
}

void ControlGUIScript::Ask(const engine::Ref<engine::GameObject>& dialog, bool shown) {
  // The question stands in for the pause menu while it is asked: one at a time, nothing under it.
  if (shown) {
    SetShown(stopGameUI, false);
    SetShown(restartGameUI, false);
  }
  SetShown(dialog, shown);
  SetShown(pauseGameUI, !Asking() && SharedState()->state == State::PAUSE);
}

void ControlGUIScript::UpTerrain() {
  if (Editor* e = editor.get()) e->ChangeLevel(kTerrainStep);
  AdvanceTutorial();
}

void ControlGUIScript::DownTerrain() {
  AdvanceTutorial();
  if (Editor* e = editor.get()) e->ChangeLevel(-kTerrainStep);
}

void ControlGUIScript::SmoothTerrain() {
  AdvanceTutorial();
  if (Editor* e = editor.get()) e->Smooth();
}

void ControlGUIScript::setTilt() {
  GameState* state = gs.get();
  engine::Toggle* toggle = ttilt.get();
  if (state && toggle) state->setTilt(toggle->isOn());
}

void ControlGUIScript::setMusic() {
  GameState* state = gs.get();
  engine::Toggle* toggle = tmusic.get();
  if (state && toggle) state->setMusic(toggle->isOn());
}

void ControlGUIScript::ShowStopGameUI() {
  engine::Log::Debug("ShowStopGameUI");
  Ask(stopGameUI, true);
}

void ControlGUIScript::HideStopGameUI() {
  engine::Log::Debug("HideStopGameUI");
  Ask(stopGameUI, false);
}

void ControlGUIScript::ShowRestartGameUI() {
  engine::Log::Debug("ShowRestartGameUI");
  Ask(restartGameUI, true);
}

void ControlGUIScript::HideRestartGameUI() {
  engine::Log::Debug("HideRestartGameUI");
  Ask(restartGameUI, false);
}

void ControlGUIScript::setVideoGuide() {
  // During the walk-through this completes its IDEA step.
  AdvanceTutorial();
  engine::GameObject* panel = videoGuideUI.get();
  engine::Toggle* toggle = tvidguide.get();
  if (!panel || !toggle) return;
  GameState& state = *SharedState();
  panel->SetActive(toggle->isOn());

  if (toggle->isOn()) {
    Video* video = panel->GetComponentInChildren<Video>();
    if (!video) return;
    video->Play();
    precState = state.state;
    if (state.isPause()) ChangeStatus();
    state.ShowVideo();
    return;
  }
  panel->SetActive(false);
  // Only the guide puts the game into VIDEO: when it did not (a panel without a video), the
  // state it saved is stale and the game stays as it is.
  if (state.state != State::VIDEO) return;
  state.EndVideo(precState);
  if (state.isPause()) ChangeStatus();
}

void ControlGUIScript::offVideoGuide() {
  if (engine::Toggle* toggle = tvidguide.get()) toggle->SetIsOn(false);
  setVideoGuide();
  engine::Screen::SetSleepTimeout(engine::Screen::kSystemSetting);
}

}  // namespace orbwander
