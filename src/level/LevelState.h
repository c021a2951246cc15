#pragma once

#include <string>

#include "core/State.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/Math.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace orbwander {

class CameraDriver;
class GameState;
class MapManager;
class PlayerController;

// Sets a level up and carries it through its transitions: loads the current level's terrain,
// places the start object and the marble, spawns the targets and starts the timer; then every
// frame holds or frees the marble and the camera, shows the panel of the state and runs the
// fades and respawns (fade to black, marble back on the spawn point, fade in).
//
// The set-up runs on creation, so the scene sets the configuration fields before it finishes
// building (scene load creates components after the whole scene exists).
class LevelState : public engine::Component {
 public:
  static constexpr float kDefaultInitTime = 60.0f;
  static constexpr float kDefaultFadeSpeed = 3.0f;
  // A fade-in ends at or below this alpha, a fade-out at or above the other.
  static constexpr float kClearAlpha = 0.05f;
  static constexpr float kBlackAlpha = 0.99f;
  // Objects stand this far above the ground they are put on.
  static constexpr float kStandHeight = 0.5f;
  static constexpr const char* kStartObjectName = "StartObject";
  static constexpr const char* kTargetsObjectName = "Targets";
  static constexpr const char* kFadeScreenName = "FadeScreen";
  static constexpr const char* kGuiName = "GUI";
  static constexpr const char* kTemplateFolder = "Object/";
  static constexpr const char* kFollowerType = "blue";

  // The full-screen fade (replaced by the one under "FadeScreen"), on an object of its own: the
  // object is switched off while play is held for a panel.
  engine::Ref<engine::Image> FadeImg;
  engine::Ref<GameState> gamestate;
  float inittime = kDefaultInitTime;
  bool sceneStarting = true;
  bool sceneEnding = false;
  bool respawning = false;
  float fadeSpeed = kDefaultFadeSpeed;
  // The object whose position is the spawn point: the start object, moved by collected targets.
  engine::Ref<engine::GameObject> spawnPoint;
  engine::Ref<engine::GameObject> player;
  engine::Ref<PlayerController> motorScript;
  engine::Ref<CameraDriver> lookScript;
  State initialState = State::RUNNING;
  engine::Ref<MapManager> levelMap;

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnQuit() override;

  void initMap();
  void Reset();
  // Writes the current map in the background to the file of the level it was loaded for.
  void Save();
  // Save, when the map was edited since it was loaded or last saved: leaving the level or the
  // game keeps the edits (a retry does not call it: it starts from the last save).
  void SaveIfEdited();
  void FadeToClear();
  void FadeToBlack();
  bool isSceneTransition() const { return sceneEnding || sceneStarting; }
  void StartScene();
  void EndScene();
  void respawn();

  // Where the marble goes back to: above the ground under the spawn point.
  engine::Vector3 SpawnPosition() const;
  // Map saves handed to the writer in this level.
  int savesStarted() const { return savesStarted_; }

 private:
  void Fade(const engine::Vector4& goal);
  void SetPanels();
  void StopMarble();
  void PutMarbleOnSpawnPoint();
  void SpawnTargets(engine::GameObject& parent);

  engine::Ref<engine::GameObject> rootObject_;  // "GUI"
  int savesStarted_ = 0;
  // The id of the level whose file the map was loaded for: saves go there, not to whatever
  // the map's own id says.
  std::string levelId_;
};

}  // namespace orbwander
