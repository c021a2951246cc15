// The level chooser and the scene loads started from the two screens.
#include "ui/ControlGUIScript.h"

#include <string>

#include "core/GameState.h"
#include "core/NameManager.h"
#include "core/Scenes.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "level/LevelState.h"

namespace orbwander {
namespace {

std::string LevelParameter(std::int32_t level) { return "level" + std::to_string(level); }

void SetEnabled(const engine::Ref<engine::Canvas>& canvas, bool enabled) {
  if (engine::Canvas* c = canvas.get()) c->enabled = enabled;
}

}  // namespace

// Steps first and clamps after: at level 1 the step gives 0, which is put back to 1 and answered
// with nopclip. The number is changed in the shared settings, where PlayClick reads it.
void ControlGUIScript::previus() {
  if (ControlsShown()) return;
  Settings& settings = SharedState()->settings;
  settings.currentlevel -= 1;
  if (settings.currentlevel <= 0) {
    settings.currentlevel = 1;
    Play(nopclip);
  } else {
    Play(opclip);
  }
  ShowLevel(settings.currentlevel);
}

void ControlGUIScript::next() {
  if (ControlsShown()) return;
  Settings& settings = SharedState()->settings;
  settings.currentlevel += 1;
  // With maxlevel 3, a step from 3 gives 4, which goes back to 3 and plays nopclip.
  if (settings.currentlevel > settings.maxlevel) {
    settings.currentlevel = settings.maxlevel;
    Play(nopclip);
  } else {
    Play(opclip);
  }
  ShowLevel(settings.currentlevel);
}

void ControlGUIScript::KeepLevelEdits() {
  engine::GameObject* controller = engine::GameObject::Find(NameManager::LevelController);
  // Without a level controller, or without a LevelState on it, there is nothing to save and the
  // call does nothing.
  if (LevelState* level = controller ? controller->GetComponent<LevelState>() : nullptr) level->SaveIfEdited();
}

void ControlGUIScript::nextLevel() {
  // Saved before setLevel, while the edited level is still the current one.
  KeepLevelEdits();
  GameState& state = *SharedState();
  state.setLevel(state.settings.currentlevel + 1);
  LoadFromGame(Scenes::kGame);
}

// Unlike the other ways out of a level, this does not call KeepLevelEdits, so unsaved edits are
// not written before the reload.
void ControlGUIScript::restart() {
  GameState& state = *SharedState();
  state.setLevel(state.settings.currentlevel);
  LoadFromGame(Scenes::kGame);
}

void ControlGUIScript::returnMainMenu() {
  KeepLevelEdits();
  LoadFromGame(Scenes::kIntro);
}

// The level parameter is read from currentlevel, so callers change the level before calling this.
void ControlGUIScript::LoadFromGame(const std::string& sceneName) {
  GameState& state = *SharedState();
  state.StartLoading();
  // Runs before LoadingUI is enabled, so the loading screen shows even if its canvas carries the
  // tag too.
  for (engine::GameObject* object : engine::GameObject::FindGameObjectsWithTag(kGuiTag)) {
    if (auto* canvas = object->GetComponent<engine::Canvas>()) canvas->enabled = false;
  }
  state.maxtarget = kResetMaxTarget;
  auto load = Scenes::Load(sceneName, Scenes::kLevelParam, LevelParameter(state.settings.currentlevel));
  SetEnabled(LoadingUI, true);
  StartSequence(FollowLoad(std::move(load)));
}

void ControlGUIScript::PlayClick() {
  if (ControlsShown()) return;
  GameState& state = *SharedState();
  state.StartLoading();
  auto load = Scenes::Load(Scenes::kGame, Scenes::kLevelParam, LevelParameter(state.settings.currentlevel));
  SetEnabled(mainmenu, false);
  SetEnabled(progresscvs, true);
  StartSequence(FollowLoad(std::move(load)));
  Play(opclip);
}

// The operation is taken by value so that the suspended sequence shares its ownership; a reference
// to the caller's local would dangle after the first NextFrame.
engine::Sequence ControlGUIScript::FollowLoad(std::shared_ptr<engine::AsyncOperation> load) {
  // The first update is in the frame the load starts; the new scene ends this sequence.
  while (!load->isDone()) {
    if (engine::Image* bar = progressbar.get()) bar->fillAmount = load->progress();
    co_await engine::NextFrame{};
  }
}

}  // namespace orbwander
