#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/ControlType.h"
#include "core/State.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/time/Sequence.h"
#include "ui/PictureCache.h"

namespace engine {
class AsyncOperation;
class AudioSource;
class Canvas;
class GameObject;
class Image;
class Text;
class Texture;
class Toggle;
}  // namespace engine

namespace orbwander {

class Editor;
class GameState;

// The controller of the two screens the player sees: the title menu and the in-level game
// screen. Its public operations are bound to the screens' buttons and toggles.
//
// The role follows from the configuration: without AllTargetUI it is the menu (level chooser,
// play, quit); with it, the game screen (control and pause pictures, time and target bars,
// ticking clock, end panels, pause / editor / restart / next-level / main-menu buttons and the
// video guide).
//
// What a scene must set up:
//  Menu ("intro"): mainmenu and progresscvs (canvases), progressbar, levelcurrent, opclip and
//    nopclip; an object "selectLevel" (the chooser group, shown from the second level on).
//    The menu set-up runs at creation and only when the game state is already START, so a
//    level controller whose initial state is START must be created before this component.
//  Game ("game"): AllTargetUI, outTimeUI, pauseGameUI, stopGameUI, restartGameUI and
//    videoGuideUI (panels; videoGuideUI holds a Video), controlimage, stateimage, target,
//    energy, progressbar, LoadingUI and ttilt; an AudioSource with the clock's clip on this
//    component's own object; objects "MainUI" (with the Editor), "TMusic" and "IVidGuide"
//    (with toggles); the screen's canvases tagged "GUI" (switched off while a scene loads).
// Anything missing is logged once at set-up and its part of the screen does nothing.
class ControlGUIScript : public engine::Component {
 public:
  static constexpr const char* kSelectLevelName = "selectLevel";
  static constexpr const char* kMusicToggleName = "TMusic";
  static constexpr const char* kVideoGuideToggleName = "IVidGuide";
  static constexpr const char* kGuiTag = "GUI";
  static constexpr const char* kNonePicture = "GUI/none";
  static constexpr const char* kPausePicture = "GUI/pause";
  static constexpr const char* kPlayPicture = "GUI/play";
  static constexpr float kTerrainStep = 0.5f;
  // The clock ticks once less than this share of the level time is left.
  static constexpr float kClockShare = 0.25f;
  static constexpr std::int32_t kResetMaxTarget = 100;

  engine::Ref<GameState> gs;
  std::shared_ptr<engine::Texture> statetexture;
  std::shared_ptr<engine::Texture> controltexture;
  engine::Ref<engine::Image> controlimage;
  engine::Ref<engine::Image> stateimage;
  engine::Ref<Editor> editor;
  engine::Ref<engine::Toggle> ttilt;
  engine::Ref<engine::Toggle> tmusic;
  engine::Ref<engine::Toggle> tvidguide;
  engine::Ref<engine::Canvas> mainmenu;
  engine::Ref<engine::AudioSource> opclip;
  engine::Ref<engine::AudioSource> nopclip;
  engine::Ref<engine::Canvas> LoadingUI;
  engine::Ref<engine::Text> levelcurrent;
  engine::Ref<engine::Image> target;
  engine::Ref<engine::Image> energy;
  engine::Ref<engine::GameObject> outTimeUI;
  engine::Ref<engine::GameObject> AllTargetUI;
  engine::Ref<engine::GameObject> pauseGameUI;
  engine::Ref<engine::GameObject> stopGameUI;
  engine::Ref<engine::GameObject> restartGameUI;
  engine::Ref<engine::GameObject> videoGuideUI;
  // The controls panel: while it shows, the screen's own keys and buttons wait.
  engine::Ref<engine::GameObject> controlsUI;
  engine::Ref<engine::AudioSource> clockaudio;
  engine::Ref<engine::Image> progressbar;
  engine::Ref<engine::Canvas> progresscvs;
  // The pause screen's subtitle: how to choose and change a tile with the control in use.
  engine::Ref<engine::Text> pauseHint;
  // The figures beside the bars (seconds left, targets collected of all) and on the end
  // panels (what the level took); each optional.
  engine::Ref<engine::Text> energyValue;
  engine::Ref<engine::Text> targetValue;
  engine::Ref<engine::Text> levelResult;
  engine::Ref<engine::Text> timeUpResult;
  bool demo = false;
  State precState = State::RUNNING;

  // Menu set-up (creation) and game-screen set-up (before the first frame).
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

  // On Android the game goes to the background and keeps running (through the handler the
  // port sets: the activity's moveTaskToBack(true)); elsewhere the program ends.
  void Quit();
  static void SetBackgroundHandler(std::function<void()> handler) { backgroundHandler_ = std::move(handler); }
  void stateButton();
  void ChangeStatus();
  void UpTerrain();
  void DownTerrain();
  void SmoothTerrain();
  void setTilt();
  void setMusic();
  // Leaving the level (next level, main menu, quit) keeps its edits: the map is saved when it
  // was edited since its last save. Restart starts again from the last save.
  void nextLevel();
  void restart();
  void returnMainMenu();
  void ShowStopGameUI();
  void HideStopGameUI();
  void ShowRestartGameUI();
  void HideRestartGameUI();
  // Whether a confirmation (leave, restart) or the controls panel is up.
  bool Asking() const;
  bool ControlsShown() const;
  void setVideoGuide();
  void offVideoGuide();
  void previus();
  void next();
  void PlayClick();
  void SelectLevel() {}

  // How the player edits the terrain while paused, in the words of that control.
  static std::string PauseHintFor(ControlType type);
  // The picture path of a control type's icon ("GUI/none" for NONE and any unknown value).
  static const char* ControlPicture(ControlType type);

  // "42 s": whole seconds left, rounded up so the last second reads 1 until the time is out;
  // "--" for a level without a time limit.
  static std::string SecondsLeftText(float fulltime, float time);
  // "2 / 5": targets collected of all.
  static std::string TargetsText(std::int32_t collected, std::int32_t all);
  // "23.4 s", to the tenth.
  static std::string SecondsText(float seconds);
  // The end panels' line: "5 / 5 targets in 23.4 s" (a timed-out level took all its time).
  static std::string ResultText(const GameState& state);

 private:
  GameState* SharedState();
  static void SetShown(const engine::Ref<engine::GameObject>& object, bool shown);
  void Ask(const engine::Ref<engine::GameObject>& dialog, bool shown);
  void ShowPictures(GameState& state);
  void NoteDevice(GameState& state);
  void ShowBars(GameState& state);
  void ShowTargetBar(const GameState& state);
  void ShowFigures(const GameState& state);
  void ShowLevel(std::int32_t level);
  void Play(const engine::Ref<engine::AudioSource>& sound);
  void LoadFromGame(const std::string& sceneName);
  // Saves the level in play when it was edited since its last save.
  static void KeepLevelEdits();
  engine::Sequence FollowLoad(std::shared_ptr<engine::AsyncOperation> load);

  PictureCache pictures_;
  bool padWasLast_ = false;
  static inline std::function<void()> backgroundHandler_;
};

}  // namespace orbwander
