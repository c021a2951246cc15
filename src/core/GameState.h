#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/ControlType.h"
#include "core/Settings.h"
#include "core/State.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace orbwander {

class VornMap;

// The game-wide state: the player's settings, the state of play, the level timer and target
// count, and the smoothed frame rate. One shared instance on the object "gamestate", which
// lives for the whole run.
class GameState : public engine::Component {
 public:
  // Also spelled GameState::State and GameState::ControlType.
  using State = orbwander::State;
  using ControlType = orbwander::ControlType;

  static constexpr const char* kObjectName = "gamestate";
  static constexpr std::string_view kTargetTag = "Target";
  static constexpr const char* kPlayGamesPackage = "com.google.android.play.games";
  static constexpr std::int32_t kInitialMaxTarget = 100;

  // The shared instance; created (with its start-up routine run at once) when there is none
  // or the old one has been destroyed.
  static GameState* Instance();
  // The shared instance if there is one, without creating it.
  static GameState* Existing() { return instance_.get(); }

  Settings settings;
  float time = 0;
  float fulltime = 0;
  State state = State::INIT;
  std::int32_t maxtarget = kInitialMaxTarget;
  std::int32_t currenttarget = 0;
  ControlType currentControlType = ControlType::NONE;
  double fps = 0;

  // The start-up routine: at creation through Instance, and again before the first frame.
  // Only the first run reads the settings file.
  void StartUp();

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnQuit() override;

  // The game's own trace (sign-in steps and the like): the log's debug level.
  static void println(std::string_view text);

  float getTargetPerc() const;
  // The share of the time allowance that remains: 1 at the start, 0 when it is over.
  float getTimer() const;
  float getTime() const { return time; }
  void resetTimer() { time = 0; }
  void setMaxTarget(std::int32_t num) { maxtarget = num; }
  bool isFinished() const { return state == State::ENDLEVEL || state == State::ENDGAME; }
  void Finish() { state = State::ENDLEVEL; }
  void EndLevel() { state = State::ENDLEVEL; }
  void EndGame() { state = State::ENDGAME; }
  bool isRunning() const { return state == State::RUNNING; }
  bool isPause() const { return state == State::PAUSE; }
  // The one way into and out of the pause: PAUSE when `paused`, else RUNNING. The pause button
  // and the back key stop or start time at once; the status toggle leaves the time scale to
  // the next frame's update.
  enum class PauseClock { Set, Left };
  void SetPaused(bool paused, PauseClock clock = PauseClock::Set);
  void Pause() { SetPaused(true); }
  void Resume() { SetPaused(false); }
  // The video guide: VIDEO while it plays (the per-frame update then leaves the time scale to
  // the video), then back to the state it had.
  void ShowVideo() { state = State::VIDEO; }
  void EndVideo(State before) { state = before; }
  // The screens start loading a scene.
  void StartLoading() { state = State::LOADING; }
  ControlType getCurrentControlType() const { return currentControlType; }
  void setCurrentControlType(ControlType ct);

  std::int32_t getLevel();
  // Saves only when the level passes the highest one reached.
  void setLevel(std::int32_t newLevel);
  // A won level opens the next one at once, however the player then leaves it (next level, the
  // main menu, closing the game): raises and saves the highest level when passed.
  void UnlockNextLevel();
  bool isTilt() const { return settings.tilt; }
  void setTilt(bool t);
  bool isMusic() const { return settings.music; }
  void setMusic(bool t);

  // Every active object tagged "Target".
  std::vector<engine::GameObject*> getTarget() const;
  // The active object named "Player", or none.
  engine::GameObject* getPlayer() const;
  // The map manager's current map; none when there is no map manager in this program.
  VornMap* getVornMap() const;

  // Sign-in (filled in by the online services).
  bool IsAppInstalled(const std::string& bundleID) const;
  void initPlayService();
  void SignInCallback(bool success);

  // The running frame-time average (the `fps` source).
  double averageDeltaTime() const { return deltaTime_; }
  // A replay starts from the average its recording started with (the map's draw steps follow it).
  void RestoreAverageDeltaTime(double seconds) { deltaTime_ = seconds; }

 private:
  double deltaTime_ = 0;
  bool startedUp_ = false;
  static inline engine::Ref<GameState> instance_;
};

}  // namespace orbwander
