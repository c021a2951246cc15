/*
 * Drives the state of play: each frame OnFrame smooths the frame time, sets the time scale that
 * fits the state, and while running advances the timer and decides between a win and a time-out.
 * Settings are loaded once and written back by the methods that change what must last. Services
 * outside the core are reached through GameStateHooks, and a hook that isn't set is skipped or
 * gives a neutral answer.
 */
#include "core/GameState.h"

#include <algorithm>

#include "core/GameStateHooks.h"
#include "core/NameManager.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "ui/ActionKeys.h"

namespace orbwander {

GameState* GameState::Instance() {
  if (GameState* existing = instance_.get()) return existing;
  engine::GameObject* object = engine::GameObject::Create(kObjectName);
  object->MarkDontDestroyOnLoad();
  GameState* created = object->AddComponent<GameState>();
  // Registered before StartUp, so a hook that asks for the instance during start-up finds this one
  // instead of creating another.
  instance_ = created;
  created->StartUp();
  return created;
}

void GameState::StartUp() {
  // The second run (before the first frame) keeps the record the first one loaded: anything
  // set in between, such as the title's choice of level, is newer than the file.
  if (!startedUp_) settings = Settings::Load();
  startedUp_ = true;
  // This applies to both runs, so a level chosen in between survives only if the state has left
  // INIT by then.
  if (state == State::INIT) settings.currentlevel = 1;
  time = 0;
  initPlayService();
  settings.Save();
}

void GameState::OnFirstFrame() { StartUp(); }

void GameState::OnFrame() {
  const double step = engine::Time::deltaTime();
  // Half old average, half new step: 0.02 and then 0.04 give 0.03, about 33 frames a second.
  deltaTime_ = (deltaTime_ + step) * 0.5;
  fps = 1.0 / deltaTime_;

  if (ActionKeys::Held(ActionKeys::kBack) && state == State::RUNNING) {
    Pause();
    // Leaving here keeps the pausing frame from adding to the timer or ending the level.
    return;
  }

  switch (state) {
    case State::START: engine::Time::SetTimeScale(1); break;
    case State::RUNNING:
      engine::Time::SetTimeScale(1);
      // Both tests see last frame's count; time-out wins a tie.
      if (getTimer() <= 0) {
        state = State::ENDGAME;
      } else if (getTargetPerc() == 1.0f) {
        state = State::ENDLEVEL;
        // Runs once per win, because the state has just left RUNNING.
        UnlockNextLevel();
      }
      currenttarget = maxtarget - static_cast<std::int32_t>(getTarget().size());
      if (const auto& held = GameStateHooks::Current().clockHeld; !held || !held()) time += static_cast<float>(step);
      break;
    case State::PAUSE:
    case State::ENDLEVEL:
    case State::ENDGAME:
    case State::LOADING: engine::Time::SetTimeScale(0); break;
    case State::INIT:
    case State::QUIT:
    case State::VIDEO: break;
  }
}

void GameState::OnQuit() {
  state = State::QUIT;
  // Clears the shared reference only if it points to this object, so another instance stays
  // registered.
  if (instance_.get() == this) instance_.reset();
}

void GameState::println(std::string_view text) { engine::Log::Debug(text); }

// Exactly 1 when no target is left, since a number divided by itself has no rounding; 25 left of
// 100 gives 0.75.
float GameState::getTargetPerc() const { return static_cast<float>(currenttarget) / static_cast<float>(maxtarget); }

// fulltime is the divisor, so it must be set before play starts. With 60 allowed and 45 played the
// result is 0.25.
float GameState::getTimer() const {
  const float left = fulltime - time;
  return (left > 0 ? left : 0.0f) / fulltime;
}

void GameState::SetPaused(bool paused, PauseClock clock) {
  if (clock == PauseClock::Set) engine::Time::SetTimeScale(paused ? 0.0f : 1.0f);
  state = paused ? State::PAUSE : State::RUNNING;
}

void GameState::setCurrentControlType(ControlType ct) {
  // The roll axes follow the left stick and the d-pad as they follow the keys.
  if (ct == ControlType::KEYBOARD && engine::Input::padUsedLast()) ct = ControlType::GAMEPAD;
  currentControlType = ct;
  if (const auto& hook = GameStateHooks::Current().controlTypeSet) hook(ct);
}

std::int32_t GameState::getLevel() {
  // Level 0 means none is chosen, and the highest level reached is stored in its place.
  if (settings.currentlevel == 0) settings.currentlevel = settings.maxlevel;
  return settings.currentlevel;
}

void GameState::setLevel(std::int32_t newLevel) {
  settings.currentlevel = newLevel;
  if (settings.currentlevel > settings.maxlevel) {
    settings.maxlevel = newLevel;
    settings.Save();
  }
}

void GameState::UnlockNextLevel() {
  // The cap keeps a win on the last level from opening one beyond it. Winning level 3 with level 5
  // already open gives 4, so nothing is saved.
  const std::int32_t next = std::min(getLevel() + 1, Settings::kHighestLevel);
  if (next <= settings.maxlevel) return;
  settings.maxlevel = next;
  settings.Save();
}

void GameState::setTilt(bool t) {
  settings.tilt = t;
  settings.Save();
}

void GameState::setMusic(bool t) {
  settings.music = t;
  settings.Save();
}

std::vector<engine::GameObject*> GameState::getTarget() const {
  return engine::GameObject::FindGameObjectsWithTag(kTargetTag);
}

engine::GameObject* GameState::getPlayer() const { return engine::GameObject::Find(NameManager::Player); }

VornMap* GameState::getVornMap() const {
  const auto& hook = GameStateHooks::Current().getVornMap;
  return hook ? hook() : nullptr;
}

bool GameState::IsAppInstalled(const std::string& bundleID) const {
  const auto& hook = GameStateHooks::Current().isAppInstalled;
  // Without a hook the app counts as not installed.
  return hook && hook(bundleID);
}

void GameState::initPlayService() {
  if (const auto& hook = GameStateHooks::Current().initPlayService) hook(*this);
}

void GameState::SignInCallback(bool success) {
  if (const auto& hook = GameStateHooks::Current().signInCallback) hook(*this, success);
}

}  // namespace orbwander
