/*
 * Drives the screen controller through the menu and the game screen by calling its button methods
 * and then checking game state, panels, sounds and stored settings. The Screens fixture registers
 * scenes whose builders fill its pointers, so a test loads a scene before it uses them. On the
 * game screen the tests mostly switch off the game state's own update, set its fields by hand and
 * run a frame for the controller to react. Scenes that the controller loads are replaced by a
 * marker object whose tag tells which one came up.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "UiTestEnv.h"
#include "content/GameScreen.h"
#include "content/MenuScreen.h"
#include "core/GameState.h"
#include "core/NameManager.h"
#include "core/Scenes.h"
#include "core/Settings.h"
#include "editor/Editor.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/video/VideoPlayer.h"
#include "engine_video/ClipWriter.h"
#include "mapview/MapManager.h"
#include "support/Objects.h"
#include "terrain/VornMap.h"
#include "terrain/VornTile.h"
#include "ui/ControlGUIScript.h"
#include "ui/Tutorial.h"
#include "ui/Video.h"

namespace orbwander::test {
namespace {

using engine::GameObject;
using Step = Tutorial::Step;

constexpr const char* kMenuScene = "test-menu";
constexpr const char* kScreenScene = "test-screen";
constexpr const char* kLoadedMarker = "LoadedScene";

// The object of that name, active or not, below `root`; a test fault when there is none.
GameObject& Part(const GameObject& root, const char* name) {
  GameObject* found = engine::test::NamedUnder(root, name);
  if (!found) throw std::logic_error(root.name() + " has no " + name);
  return *found;
}

// Throws for a missing component, as Part does for a missing object, so a changed screen layout
// ends the test with the object's name in the message instead of a null access.
template <class T>
T& Of(GameObject& object) {
  T* component = object.GetComponent<T>();
  if (!component) throw std::logic_error(object.name() + " lacks the component asked for");
  return *component;
}

// Both screens as the game builds them (the title's menu and the game screen, without the
// level behind them, so that the test sets the game state), plus stand-ins for the scenes the
// controller loads ("game" and "intro" only leave a marker object behind).
class Screens : public UiTest {
 protected:
  Screens() {
    gs = GameState::Instance();
    Frames(1);  // its start-up before the first frame reloads the settings: done with
    for (const char* name : {Scenes::kGame, Scenes::kIntro}) {
      // The name is captured by value because the builder runs at a later load, when the loop
      // variable no longer exists.
      world.scenes().RegisterScene(name, [name] { GameObject::Create(kLoadedMarker)->SetTag(name); });
    }
    // Both builders capture the fixture, so a load points its fields at the new scene's objects. A
    // pointer that a test copied from an earlier load must not be used afterwards.
    world.scenes().RegisterScene(kMenuScene, [this] { BuildMenu(); });
    world.scenes().RegisterScene(kScreenScene, [this] { BuildGameScreen(); });
  }

  // Stores a settings record as the file holds it.
  void StoreSettings(std::int32_t maxlevel, std::int32_t currentlevel) {
    // Memory and file agree after this. A test that wants to know which of the two the controller
    // reads has to change one of them afterwards.
    gs->settings.maxlevel = maxlevel;
    gs->settings.currentlevel = currentlevel;
    gs->settings.Save();
  }

  // Searches the whole world, unlike Part, which looks below one given object.
  GameObject& Top(const char* name) const {
    GameObject* found = engine::test::Named(world, name);
    if (!found) throw std::logic_error(std::string("the screen has no ") + name);
    return *found;
  }

  // Shared by both builders, since either screen has a GUIController with the two sounds below it.
  // The content must be built before this runs.
  void TakeController() {
    controller = &Of<ControlGUIScript>(Top("GUIController"));
    accept = &Of<engine::AudioSource>(Part(controller->gameObject(), "Accept"));
    refuse = &Of<engine::AudioSource>(Part(controller->gameObject(), "Refusal"));
  }

  void BuildMenu() {
    content::BuildMenuScreen();
    TakeController();
    mainmenu = &Of<engine::Canvas>(Top("StartUI"));
    selectLevel = &Top(ControlGUIScript::kSelectLevelName);
    levelText = &Of<engine::Text>(Part(*selectLevel, "LevelNumber"));
    levelText->text = "";  // so that what the controller writes shows
    GameObject& loading = Top("ProgressUI");
    progresscvs = &Of<engine::Canvas>(loading);
    progress = &Of<engine::Image>(Part(loading, "Fill"));
    // A bar that already shows something proves the reset: the 0 expected when a load begins
    // cannot come from a bar that nobody touched.
    progress->fillAmount = 0.75f;
  }

  void BuildGameScreen() {
    content::BuildGameScreen();
    TakeController();
    GameObject& gui = Top(ControlGUIScript::kGuiTag);
    guiCanvas = &Of<engine::Canvas>(gui);
    hudCanvas = guiCanvas;  // the heads-up display is drawn on the screen's canvas
    allTargets = &Part(gui, "AllTargetUI");
    outOfTime = &Part(gui, "OutTimeUI");
    pausePanel = &Part(gui, "PauseUI");
    stopPanel = &Part(gui, "StopGameUI");
    restartPanel = &Part(gui, "RestartGameUI");
    guidePanel = &Part(gui, "VideoGuideUI");
    GameObject& hud = Part(gui, NameManager::mainGUI.data());
    controlImage = &Of<engine::Image>(Part(hud, "ControlType"));
    stateImage = &Of<engine::Image>(Part(hud, "IStatus"));
    // Both bars have children named Fill and Value, so the bar is found first and the child below
    // it. A search from the heads-up display could return the other bar's part.
    targetBar = &Of<engine::Image>(Part(Part(hud, "TargetBar"), "Fill"));
    timeBar = &Of<engine::Image>(Part(Part(hud, "TimeBar"), "Fill"));
    timeValue = &Of<engine::Text>(Part(Part(hud, "TimeBar"), "Value"));
    targetValue = &Of<engine::Text>(Part(Part(hud, "TargetBar"), "Value"));
    levelResult = &Of<engine::Text>(Part(*allTargets, "Result"));
    timeUpResult = &Of<engine::Text>(Part(*outOfTime, "Result"));
    tilt = &Of<engine::Toggle>(Part(hud, "TTilt"));
    music = &Of<engine::Toggle>(Part(hud, ControlGUIScript::kMusicToggleName));
    guideToggle = &Of<engine::Toggle>(Part(hud, ControlGUIScript::kVideoGuideToggleName));
    editor = &Of<Editor>(hud);
    // Shown as the set-up finds them, so that the test sees which ones the controller hides.
    for (GameObject* panel : {allTargets, outOfTime, pausePanel, stopPanel, restartPanel, guidePanel}) {
      panel->SetActive(true);
    }
    GameObject& loading = Top("LoadingUI");
    loadingCanvas = &Of<engine::Canvas>(loading);
    progress = &Of<engine::Image>(Part(loading, "Fill"));
    progress->fillAmount = 0.75f;
    // This sound sits on the controller's own object, not on a child like Accept and Refusal. The
    // set-up test compares it with the one the controller found for itself.
    clock = &Of<engine::AudioSource>(controller->gameObject());
  }

  // The game screen in play on `level`, after its first frame; the game state left to the
  // test (its own update off) unless `live`.
  void OpenGameScreen(std::int32_t level = 1, bool live = false) {
    gs->settings.currentlevel = level;
    // State and settings come before the load because the controller's set-up runs with the scene
    // and depends on them; the menu, for one, skips its set-up unless the state is START.
    gs->state = State::RUNNING;
    gs->fulltime = 60;
    gs->time = 0;
    // With a limit of two, one target reached fills the target bar to exactly one half.
    gs->maxtarget = 2;
    gs->currenttarget = 0;
    gs->enabled = live;
    ASSERT_TRUE(world.scenes().LoadScene(kScreenScene));
    if (live) GameObject::Create("OneTarget")->SetTag(std::string(GameState::kTargetTag));
    Frames(1);
  }

  // The guide's video plays the test clip.
  void AddGuideVideo() {
    // Needs an open game screen, because the video object lies below guidePanel. Setting the
    // address here leaves it to the test when the guide is switched on and the clip starts to
    // prepare.
    GameObject& screen = Part(*guidePanel, "GuideVideo");
    player = &Of<engine::VideoPlayer>(screen);
    player->url = clipPath->string();
    video = &Of<Video>(screen);
  }

  // The guide's panel without its video.
  void RemoveGuideVideo() { engine::DestroyImmediate(&Part(*guidePanel, "GuideVideo")); }

  // The screen's walk-through, at `step`.
  Tutorial* AddTutorial(Step step) {
    // The walk-through object is already part of the game screen, so it is looked up and moved to
    // the wanted step, not created.
    auto* tutorial = &Of<Tutorial>(Top(Tutorial::kObjectName));
    tutorial->step = step;
    return tutorial;
  }

  bool Loaded(const char* scene) const {
    GameObject* marker = world.Find(kLoadedMarker);
    return marker && marker->tag() == scene;
  }
  std::string LevelParameter() const {
    // Without parameters a plain text comes back, so a comparison fails with a readable message
    // instead of reading through an empty value.
    return Scenes::parameters ? Scenes::parameters->at(Scenes::kLevelParam) : "(none)";
  }

  static void SetUpTestSuite() {
    // The clip is written once for the whole suite. The process id in its name keeps test
    // processes that run at the same time from writing to or removing each other's file.
    clipPath = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                         ("orbwander-screens-" + std::to_string(getpid()) + ".mkv"));
    // The writer reports a failure as text, so an empty string means that the clip is there.
    const std::string error = engine::test::WriteTestClip(*clipPath, 32, 16, 50, 25);
    ASSERT_TRUE(error.empty()) << error;
  }
  static void TearDownTestSuite() {
    std::filesystem::remove(*clipPath);
    delete clipPath;
    clipPath = nullptr;
  }
  // Static because the suite's set-up and tear-down run without a fixture object; the two of them
  // create and delete the path.
  static std::filesystem::path* clipPath;

  // Not owned. The game state's object outlives scene loads, whereas the screen pointers below
  // belong to the scene loaded last and stay null until a builder has set them.
  GameState* gs = nullptr;
  ControlGUIScript* controller = nullptr;
  // menu
  engine::Canvas* mainmenu = nullptr;
  engine::Canvas* progresscvs = nullptr;
  GameObject* selectLevel = nullptr;
  engine::Text* levelText = nullptr;
  engine::AudioSource* accept = nullptr;
  engine::AudioSource* refuse = nullptr;
  // game screen
  engine::Canvas* guiCanvas = nullptr;
  engine::Canvas* hudCanvas = nullptr;
  engine::Canvas* loadingCanvas = nullptr;
  GameObject* allTargets = nullptr;
  GameObject* outOfTime = nullptr;
  GameObject* pausePanel = nullptr;
  GameObject* stopPanel = nullptr;
  GameObject* restartPanel = nullptr;
  GameObject* guidePanel = nullptr;
  engine::Image* controlImage = nullptr;
  engine::Image* stateImage = nullptr;
  engine::Image* targetBar = nullptr;
  engine::Image* timeBar = nullptr;
  engine::Text* timeValue = nullptr;
  engine::Text* targetValue = nullptr;
  engine::Text* levelResult = nullptr;
  engine::Text* timeUpResult = nullptr;
  engine::Toggle* tilt = nullptr;
  engine::Toggle* music = nullptr;
  engine::Toggle* guideToggle = nullptr;
  Editor* editor = nullptr;
  engine::AudioSource* clock = nullptr;
  // Filled by both builders: the bar of ProgressUI in the menu, that of LoadingUI on the game
  // screen.
  engine::Image* progress = nullptr;
  // Set by AddGuideVideo, together with video, and null in tests that do not call it.
  engine::VideoPlayer* player = nullptr;
  Video* video = nullptr;
};
std::filesystem::path* Screens::clipPath = nullptr;

// ---- the menu ----

TEST_F(Screens, MenuOffersTheHighestLevelReachedFromTheStoredSettings) {
  // The level offered is the highest reached, not the stored current one: (7, 3) shows 7 and also
  // makes 7 the current level. A stored maximum of 0 is raised to 1. The chooser appears from 2
  // on, when there is something to choose.
  const struct {
    std::int32_t maxlevel, currentlevel;
    const char* shown;
    bool chooser;
  } cases[] = {
      {0, 0, "1", false},
      {1, 1, "1", false},
      {2, 1, "2", true},
      {7, 3, "7", true},
  };
  for (const auto& c : cases) {
    StoreSettings(c.maxlevel, c.currentlevel);
    gs->settings.maxlevel = 40;  // the menu reads the file again, not this
    gs->state = State::START;
    // Time is frozen before the load, so the scale of 1 checked below can only come from the
    // menu's set-up.
    engine::Time::SetTimeScale(0);
    ASSERT_TRUE(world.scenes().LoadScene(kMenuScene));
    EXPECT_TRUE(controller->demo);
    EXPECT_EQ(levelText->text, c.shown) << "maxlevel " << c.maxlevel;
    EXPECT_EQ(std::to_string(gs->settings.currentlevel), c.shown);
    EXPECT_EQ(gs->settings.maxlevel, c.maxlevel == 0 ? 1 : c.maxlevel);
    EXPECT_EQ(selectLevel->activeSelf(), c.chooser) << "maxlevel " << c.maxlevel;
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(gs->gameObject().dontDestroyOnLoad());
  }
}

TEST_F(Screens, MenuSetUpNeedsTheStartStateButTheMenuRoleDoesNot) {
  StoreSettings(5, 2);
  gs->state = State::RUNNING;
  ASSERT_TRUE(world.scenes().LoadScene(kMenuScene));
  // The two decisions fall at different moments. The set-up runs with the load and is skipped here
  // because the state is RUNNING, so the text and the current level stay as they were; the role is
  // settled in the first frame.
  EXPECT_FALSE(controller->demo);
  EXPECT_EQ(levelText->text, "");
  EXPECT_EQ(gs->settings.currentlevel, 2);
  Frames(1);
  EXPECT_TRUE(controller->demo);  // no AllTargetUI: the menu role
  Frames(1);
  EXPECT_EQ(controller->controltexture, nullptr);  // no game-screen pictures in the menu
}

TEST_F(Screens, ChooserStaysWithinTheLevelsReachedAndSoundsItsLimits) {
  StoreSettings(3, 1);
  gs->state = State::START;
  ASSERT_TRUE(world.scenes().LoadScene(kMenuScene));
  // Kept as raw bytes, so a save during the choosing that changes the file in any field shows up.
  const std::string stored = SettingsBytes();
  using Op = void (*)(ControlGUIScript&);
  // The rows form a chain: the menu opens at 3 and each row starts where the one before ended, so
  // their order matters. At 3 and at 1 the step outwards is refused and the level stays.
  const struct {
    std::int32_t from;
    Op op;
    std::int32_t to;
    bool refused;
  } cases[] = {
      {3, [](ControlGUIScript& s) { s.next(); }, 3, true},     {3, [](ControlGUIScript& s) { s.previus(); }, 2, false},
      {2, [](ControlGUIScript& s) { s.previus(); }, 1, false}, {1, [](ControlGUIScript& s) { s.previus(); }, 1, true},
      {1, [](ControlGUIScript& s) { s.next(); }, 2, false},    {2, [](ControlGUIScript& s) { s.next(); }, 3, false},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(gs->settings.currentlevel, c.from);
    // A sound left over from the row before would pass for this row's answer, so both are silenced
    // first.
    accept->Stop();
    refuse->Stop();
    c.op(*controller);
    EXPECT_EQ(gs->settings.currentlevel, c.to) << "from " << c.from;
    EXPECT_EQ(levelText->text, std::to_string(c.to));
    EXPECT_EQ(refuse->isPlaying(), c.refused) << "from " << c.from;
    EXPECT_EQ(accept->isPlaying(), !c.refused) << "from " << c.from;
  }
  EXPECT_EQ(SettingsBytes(), stored);  // choosing saves nothing
}

TEST_F(Screens, PlayStartsTheChosenLevelWithAProgressBar) {
  StoreSettings(4, 4);
  gs->state = State::START;
  ASSERT_TRUE(world.scenes().LoadScene(kMenuScene));
  // The menu opens at level 4, the highest reached. One step back makes the choice differ from the
  // maximum, so the parameter level3 proves that the chosen level is the one loaded.
  controller->previus();
  // The step back has just played this sound. Stopped here, it can only be heard below if
  // PlayClick plays it.
  accept->Stop();
  gs->maxtarget = 7;

  controller->PlayClick();
  EXPECT_EQ(gs->state, State::LOADING);
  EXPECT_EQ(LevelParameter(), "level3");
  EXPECT_FALSE(mainmenu->enabled);
  EXPECT_TRUE(progresscvs->enabled);
  EXPECT_TRUE(accept->isPlaying());
  EXPECT_EQ(progress->fillAmount, 0.0f);  // follows the load in the same frame
  Frames(1);
  EXPECT_EQ(progress->fillAmount, 0.5f);
  // The load takes two frames: the bar stands at 0 on the click, at one half after the first
  // frame, and the scene is there after the second.
  Frames(1);
  EXPECT_TRUE(Loaded(Scenes::kGame));
  EXPECT_EQ(gs->maxtarget, 7);  // only loads from the game screen reset it
}

// ---- the game screen ----

TEST_F(Screens, GameScreenSetUpHidesThePanelsAndShowsTheStoredSwitches) {
  // The two switches get opposite values, so toggles that were mixed up would show.
  gs->settings.tilt = true;
  gs->settings.music = false;
  OpenGameScreen();
  EXPECT_FALSE(controller->demo);
  for (GameObject* panel : {allTargets, outOfTime, pausePanel, stopPanel, restartPanel}) {
    EXPECT_FALSE(panel->activeSelf()) << panel->name();
  }
  EXPECT_TRUE(guidePanel->activeSelf());  // keeps what the scene gives it
  EXPECT_EQ(controller->clockaudio.get(), clock);
  EXPECT_EQ(controller->editor.get(), editor);
  EXPECT_EQ(controller->tmusic.get(), music);
  EXPECT_EQ(controller->tvidguide.get(), guideToggle);
  EXPECT_TRUE(tilt->isOn());
  EXPECT_FALSE(music->isOn());
  EXPECT_TRUE(gs->gameObject().dontDestroyOnLoad());
}

TEST_F(Screens, PicturesFollowTheControlTypeAndTheStateOfEachFrame) {
  OpenGameScreen();
  // The state picture is GUI/pause while the game is RUNNING and GUI/play in the other states
  // listed. A control type outside the known values, 9 here, falls back to the same picture as
  // NONE.
  const struct {
    ControlType type;
    State state;
    const char* control;
    const char* pause;
  } cases[] = {
      {ControlType::KEYBOARD, State::RUNNING, "GUI/keyboard", "GUI/pause"},
      {ControlType::MOUSE, State::PAUSE, "GUI/mouse", "GUI/play"},
      {ControlType::TOUCH, State::RUNNING, "GUI/touch", "GUI/pause"},
      {ControlType::ACCEL, State::VIDEO, "GUI/accel", "GUI/play"},
      {ControlType::NONE, State::LOADING, "GUI/none", "GUI/play"},
      {static_cast<ControlType>(9), State::RUNNING, "GUI/none", "GUI/pause"},
      {ControlType::KEYBOARD, State::ENDGAME, "GUI/keyboard", "GUI/play"},
  };
  // Held from the first KEYBOARD row to the last one. Five other types are shown in between, so
  // finding the same object again means that the sprite was kept and not cut anew.
  std::shared_ptr<engine::Sprite> firstKeyboard;
  for (const auto& c : cases) {
    gs->currentControlType = c.type;
    gs->state = c.state;
    Frames(1);
    const auto control = engine::Texture::Load(c.control);
    const auto pause = engine::Texture::Load(c.pause);
    ASSERT_TRUE(control && pause) << c.control << " " << c.pause;
    ASSERT_TRUE(controlImage->sprite && stateImage->sprite);
    EXPECT_EQ(controlImage->sprite->texture(), control) << c.control;
    EXPECT_EQ(controller->controltexture, control);
    EXPECT_EQ(stateImage->sprite->texture(), pause) << c.pause;
    EXPECT_EQ(controller->statetexture, pause);
    if (c.type == ControlType::KEYBOARD) {
      if (!firstKeyboard) firstKeyboard = controlImage->sprite;
      EXPECT_EQ(controlImage->sprite, firstKeyboard);  // cut once, not every frame
    }
  }
  const engine::Sprite& sprite = *controlImage->sprite;
  EXPECT_EQ(sprite.pivot(), engine::Vector2(0.5f, 0.5f));
  EXPECT_EQ(sprite.pixelsPerUnit(), 50.0f);
  EXPECT_EQ(sprite.rect().width, static_cast<float>(sprite.texture()->width()));
  EXPECT_EQ(sprite.rect().height, static_cast<float>(sprite.texture()->height()));
}

TEST_F(Screens, ControlPictureIsNoneBeforeTheFirstFrame) {
  // Loads the scene directly, because OpenGameScreen would already run the first frame and the
  // empty picture before it could not be seen.
  gs->enabled = false;
  gs->state = State::PAUSE;
  ASSERT_TRUE(world.scenes().LoadScene(kScreenScene));
  EXPECT_EQ(controller->controltexture, nullptr);
  world.RunFrame(kFrame);
  EXPECT_EQ(controller->controltexture, engine::Texture::Load("GUI/none"));
}

TEST_F(Screens, ClockTicksInTheLastQuarterAndTheBarsFollowTimeAndTargets) {
  OpenGameScreen();
  gs->currenttarget = 1;
  // Red and alpha get values that the controller has no reason to write, so the checks below
  // notice if it touches more than green and blue.
  timeBar->color = engine::Vector4(0.3f, 1, 1, 0.8f);
  // Frames in order: a channel not written keeps the value of an earlier frame.
  const struct {
    float time;
    float fill;
    float green, blue;
    bool ticking;
    float volume;
  } frames[] = {
      {0, 0, 1, 1, false, 1},           {15, 0.25f, 1, 0.5f, false, 1},  // g 0.75
      {30, 0.5f, 1, 0, false, 1},                                        // g exactly 0.5 writes blue
      {45, 0.75f, 0.5f, 0, false, 1},                                    // g exactly 0.25: no clock yet
      {48, 0.8f, 0.4f, 0, true, 0.2f},                                   // g 0.2
      {57, 0.95f, 0.1f, 0, true, 0.8f},                                  // g 0.05
      {70, 1, 0, 0, true, 1},                                            // over time: g taken as 0
  };
  // With fulltime 60 the fill is time / 60 and g is the rest. From one half up, blue becomes 2g -
  // 1: at 15, g is 0.75 and blue 0.5. Below that, green becomes 2g: at 45, g is 0.25 and green
  // 0.5. Under a quarter the clock plays at volume 1 - 4g: at 57, g is 0.05 and the volume 0.8.
  for (const auto& f : frames) {
    gs->time = f.time;
    Frames(1);
    EXPECT_NEAR(timeBar->fillAmount, f.fill, 1e-5) << "time " << f.time;
    EXPECT_NEAR(timeBar->color.g, f.green, 1e-5) << "time " << f.time;
    EXPECT_NEAR(timeBar->color.b, f.blue, 1e-5) << "time " << f.time;
    EXPECT_EQ(timeBar->color.r, 0.3f);
    EXPECT_EQ(timeBar->color.a, 0.8f);
    EXPECT_EQ(clock->isPlaying(), f.ticking) << "time " << f.time;
    if (f.ticking) {
      EXPECT_NEAR(clock->volume, f.volume, 1e-5) << "time " << f.time;
      EXPECT_TRUE(clock->loop);
    }
    EXPECT_EQ(targetBar->fillAmount, 0.5f);
  }
  const float playedTo = clock->time();
  gs->state = State::PAUSE;
  Frames(1);
  EXPECT_TRUE(clock->isPaused());
  // Paused, not stopped: the playing position is kept, so the sound can go on from there.
  EXPECT_EQ(clock->time(), playedTo);
}

TEST(ScreenFigures, SecondsLeftTargetsAndTimeTakenReadAsAPlayerExpects) {
  // Seconds left are rounded up: 90 - 12.2 leaves 77.8 and reads 78, and half a second still reads
  // 1. Past the limit they stay at 0. A limit of 0 or a value that is not finite gives dashes, and
  // a huge finite one is capped.
  const struct {
    float fulltime, time;
    const char* left;
  } clocks[] = {
      {60, 0, "60 s"},
      {60, 0.01f, "60 s"},
      {60, 59.5f, "1 s"},  // the last second reads 1
      {60, 60, "0 s"},
      {60, 61, "0 s"},
      {90, 12.2f, "78 s"},
      {0, 5, "--"},  // a level without a time limit
      {std::numeric_limits<float>::quiet_NaN(), 0, "--"},
      {60, std::numeric_limits<float>::infinity(), "--"},
      {3e38f, 0, "1000000000 s"},  // beyond any level: no undefined cast
  };
  for (const auto& c : clocks) {
    EXPECT_EQ(ControlGUIScript::SecondsLeftText(c.fulltime, c.time), c.left) << c.fulltime << " " << c.time;
  }
  EXPECT_EQ(ControlGUIScript::TargetsText(2, 5), "2 / 5");
  EXPECT_EQ(ControlGUIScript::TargetsText(0, 0), "0 / 0");
  // Time taken is rounded to the nearest tenth, not up: 23.44 reads 23.4 while 125.06 reads 125.1.
  // Negative and NaN times read as zero.
  const struct {
    float seconds;
    const char* shown;
  } taken[] = {{23.44f, "23.4 s"},
               {0, "0.0 s"},
               {-3, "0.0 s"},
               {125.06f, "125.1 s"},
               {std::numeric_limits<float>::quiet_NaN(), "0.0 s"}};
  for (const auto& c : taken) EXPECT_EQ(ControlGUIScript::SecondsText(c.seconds), c.shown) << c.seconds;
}

// The figures beside the bars follow the game every frame, paused too; the end panels say what
// the level took, a timed-out level all of its time (its last frame may step past it).
TEST_F(Screens, TheBarsAndTheEndPanelsShowTheirFigures) {
  OpenGameScreen();
  // 60 - 17.2 leaves 42.8, which is rounded up to 43.
  gs->time = 17.2f;
  gs->currenttarget = 1;
  Frames(1);
  EXPECT_EQ(timeValue->text, "43 s");
  EXPECT_EQ(targetValue->text, "1 / 2");
  EXPECT_EQ(levelResult->text, "");
  gs->state = State::PAUSE;
  gs->currenttarget = 2;
  Frames(1);
  EXPECT_EQ(targetValue->text, "2 / 2");

  gs->state = State::ENDLEVEL;
  gs->time = 23.44f;
  Frames(1);
  EXPECT_EQ(levelResult->text, "2 / 2 targets in 23.4 s");

  gs->state = State::ENDGAME;
  gs->currenttarget = 1;
  gs->time = 60.016f;
  Frames(1);
  EXPECT_EQ(timeUpResult->text, "1 / 2 targets in 60.0 s");
  EXPECT_EQ(timeValue->text, "0 s");
}

TEST_F(Screens, EndPanelsShowStopTheClockAndFreezeTime) {
  const struct {
    State state;
    // Points to the fixture's field, not to the panel. The table is made before the first load,
    // when the fields are still null, and the second row's load replaces them.
    GameObject** shown;
    GameObject** hidden;
  } cases[] = {
      {State::ENDLEVEL, &allTargets, &outOfTime},
      {State::ENDGAME, &outOfTime, &allTargets},
  };
  for (const auto& c : cases) {
    OpenGameScreen();
    // 5 of 60 seconds are left, less than a quarter, so the clock is sounding when the level ends.
    gs->time = 55;
    Frames(1);
    ASSERT_TRUE(clock->isPlaying());
    gs->state = c.state;
    gs->currenttarget = 2;
    // Running time is set explicitly, so the 0 below is the work of the end state's frame.
    engine::Time::SetTimeScale(1);
    Frames(1);
    EXPECT_FALSE(clock->isPlaying());
    // Here the clock is stopped for good, where the PAUSE state would hold it at its position.
    EXPECT_FALSE(clock->isPaused());
    EXPECT_TRUE((*c.shown)->activeSelf());
    EXPECT_FALSE((*c.hidden)->activeSelf());
    EXPECT_EQ(targetBar->fillAmount, 1.0f);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    Frames(3);  // they stay up
    EXPECT_TRUE((*c.shown)->activeSelf());
  }
}

TEST_F(Screens, PauseButtonsToggleThePauseStateOnlyChangeStatusTouchesThePanel) {
  OpenGameScreen();
  // ChangeStatus turns PAUSE into RUNNING and hides the panel, leaves VIDEO alone and turns the
  // other states listed into PAUSE with the panel shown. stateButton never touches the panel,
  // pauses even from VIDEO, and sets the time scale itself: 1 when it resumes, 0 when it pauses.
  const struct {
    bool changeStatus;
    State from;
    bool panelBefore;
    State to;
    bool panelAfter;
    float timeScale;  // stateButton only; -1: not set
  } cases[] = {
      {true, State::PAUSE, true, State::RUNNING, false, -1},  {true, State::RUNNING, false, State::PAUSE, true, -1},
      {true, State::ENDGAME, false, State::PAUSE, true, -1},  {true, State::VIDEO, true, State::VIDEO, true, -1},
      {true, State::VIDEO, false, State::VIDEO, false, -1},   {false, State::PAUSE, true, State::RUNNING, true, 1},
      {false, State::RUNNING, false, State::PAUSE, false, 0}, {false, State::VIDEO, false, State::PAUSE, false, 0},
  };
  for (const auto& c : cases) {
    gs->state = c.from;
    pausePanel->SetActive(c.panelBefore);
    // One half is neither of the values stateButton sets, so a scale left alone can be told from
    // one that was written. No frame runs in this loop, so what is checked comes from the call
    // itself.
    engine::Time::SetTimeScale(0.5f);
    if (c.changeStatus) {
      controller->ChangeStatus();
    } else {
      controller->stateButton();
    }
    const char* which = c.changeStatus ? "ChangeStatus from " : "stateButton from ";
    EXPECT_EQ(gs->state, c.to) << which << static_cast<int>(c.from);
    EXPECT_EQ(pausePanel->activeSelf(), c.panelAfter) << which << static_cast<int>(c.from);
    EXPECT_EQ(engine::Time::timeScale(), c.timeScale < 0 ? 0.5f : c.timeScale) << which << static_cast<int>(c.from);
  }
}

TEST_F(Screens, ConfirmationPanelsShowAndHideWithALogLine) {
  OpenGameScreen();
  using Op = void (*)(ControlGUIScript&);
  const struct {
    Op op;
    const char* line;
    GameObject** panel;
    bool shown;
  } cases[] = {
      {[](ControlGUIScript& s) { s.ShowStopGameUI(); }, "ShowStopGameUI", &stopPanel, true},
      {[](ControlGUIScript& s) { s.HideStopGameUI(); }, "HideStopGameUI", &stopPanel, false},
      {[](ControlGUIScript& s) { s.ShowRestartGameUI(); }, "ShowRestartGameUI", &restartPanel, true},
      {[](ControlGUIScript& s) { s.HideRestartGameUI(); }, "HideRestartGameUI", &restartPanel, false},
  };
  gs->state = State::PAUSE;
  pausePanel->SetActive(true);
  // The rows come in pairs: a hide row closes the question that the row before it opened, so the
  // pairs must stay together.
  for (const auto& c : cases) {
    // A new capture for each row, so that a line logged by an earlier row does not count.
    engine::LogCapture log;
    c.op(*controller);
    EXPECT_TRUE(log.Contains(c.line)) << c.line;
    EXPECT_EQ((*c.panel)->activeSelf(), c.shown) << c.line;
    // The question stands in for the pause menu while it is asked.
    EXPECT_EQ(pausePanel->activeSelf(), !c.shown) << c.line;
  }
}

// One question at a time, and none left over the running game.
TEST_F(Screens, AQuestionReplacesTheOtherAndGoesWhenTheGameResumes) {
  OpenGameScreen();
  controller->ChangeStatus();
  ASSERT_EQ(gs->state, State::PAUSE);
  controller->ShowStopGameUI();
  // The first question is still open at this point. Asking the second has to close it without
  // bringing the pause menu back in between the two.
  controller->ShowRestartGameUI();
  EXPECT_FALSE(stopPanel->activeSelf());
  EXPECT_TRUE(restartPanel->activeSelf());
  EXPECT_FALSE(pausePanel->activeSelf());
  EXPECT_TRUE(controller->Asking());
  controller->ChangeStatus();  // P or the pause button: back to the game
  EXPECT_EQ(gs->state, State::RUNNING);
  EXPECT_FALSE(restartPanel->activeSelf());
  EXPECT_FALSE(pausePanel->activeSelf());
  EXPECT_FALSE(controller->Asking());
}

TEST_F(Screens, SwitchesAreStoredAndSavedUnlessTheGameStateIsGone) {
  OpenGameScreen();
  tilt->SetIsOn(true);
  music->SetIsOn(true);
  controller->setTilt();
  controller->setMusic();
  EXPECT_TRUE(gs->settings.tilt);
  // Load reads the stored record afresh, so this shows that the switch was saved and not just set
  // in memory.
  EXPECT_TRUE(Settings::Load().tilt);
  EXPECT_TRUE(Settings::Load().music);

  // The toggle now disagrees with the file. If the call below still saved it, the last check would
  // read false.
  tilt->SetIsOn(false);
  engine::DestroyImmediate(&gs->gameObject());
  controller->setTilt();
  controller->setMusic();
  EXPECT_EQ(GameState::Existing(), nullptr);  // not made again for a switch
  EXPECT_TRUE(Settings::Load().tilt);
}

TEST_F(Screens, TheVideoGuideToggleIsOfferedOnLevelOneOnly) {
  for (std::int32_t level : {1, 2}) {
    OpenGameScreen(level);
    Frames(1);
    EXPECT_EQ(guideToggle->gameObject().activeSelf(), level == 1) << "level " << level;
  }
  // The menu hides it as well.
  StoreSettings(3, 3);
  gs->state = State::START;
  ASSERT_TRUE(world.scenes().LoadScene(kMenuScene));
  // An object with the right name is enough: it has no Toggle component, and the controller hides
  // it all the same.
  GameObject* menuToggle = GameObject::Create(ControlGUIScript::kVideoGuideToggleName);
  Frames(1);
  EXPECT_FALSE(menuToggle->activeSelf());
}

// ---- the video guide ----

TEST_F(Screens, GuideFromPauseRunsTimeWhilePreparingFreezesItAndReturnsToRunning) {
  OpenGameScreen(1, /*live=*/true);
  AddGuideVideo();
  Tutorial* tutorial = AddTutorial(Step::IDEA);
  // The fixture shows this panel when the screen is built, so it is hidden first to see the guide
  // open it.
  guidePanel->SetActive(false);
  controller->ChangeStatus();
  Frames(1);
  ASSERT_EQ(gs->state, State::PAUSE);
  ASSERT_EQ(engine::Time::timeScale(), 0.0f);
  ASSERT_TRUE(pausePanel->activeSelf());

  // setVideoGuide takes its direction from the toggle, so the toggle has to be set before the
  // call, both for opening and for closing.
  guideToggle->SetIsOn(true);
  controller->setVideoGuide();
  EXPECT_EQ(tutorial->step, Step::NONE);
  EXPECT_EQ(gs->state, State::VIDEO);
  EXPECT_EQ(controller->precState, State::PAUSE);
  EXPECT_TRUE(guidePanel->activeSelf());
  EXPECT_FALSE(pausePanel->activeSelf());
  const float timeBefore = gs->time;
  // Time has to run while the clip prepares, even though the guide was opened from a frozen pause.
  // The scale is checked after every single frame, so a short freeze in between would not slip
  // through.
  for (int i = 0; i < 50; ++i) {
    world.RunFrame(kFrame);
    ASSERT_EQ(engine::Time::timeScale(), 1.0f) << "frame " << i;
  }
  // Once the clip is ready, time must freeze within the next 20 frames, and the 20 frames after
  // that must not start it again.
  EXPECT_GT(FramesUntil([] { return engine::Time::timeScale() == 0.0f; }, 20), 0);
  Frames(20);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_EQ(gs->state, State::VIDEO);
  EXPECT_EQ(gs->time, timeBefore);  // the level's timer does not run behind the guide

  controller->ChangeStatus();  // the pause button does nothing while the guide plays
  EXPECT_EQ(gs->state, State::VIDEO);
  EXPECT_FALSE(pausePanel->activeSelf());

  guideToggle->SetIsOn(false);
  controller->setVideoGuide();
  // The guide was opened from PAUSE, yet closing it leads straight into the game and the pause
  // menu stays away. The saved state does not decide this.
  EXPECT_EQ(gs->state, State::RUNNING);
  EXPECT_FALSE(pausePanel->activeSelf());
  EXPECT_FALSE(guidePanel->activeSelf());
  Frames(1);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(Screens, GuideFromRunningReturnsToRunningAndItsCloseButtonGivesSleepBack) {
  OpenGameScreen(1, /*live=*/true);
  AddGuideVideo();
  guideToggle->SetIsOn(true);
  controller->setVideoGuide();
  EXPECT_EQ(gs->state, State::VIDEO);
  EXPECT_EQ(controller->precState, State::RUNNING);
  EXPECT_FALSE(pausePanel->activeSelf());
  // Longer than the 50 frames during which the test above still sees time running for the
  // preparation, so the guide is playing by now and keeps the screen awake.
  Frames(70);
  EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::kNeverSleep);

  // The close button's method turns the toggle off itself, where the test above sets the toggle
  // and calls setVideoGuide. The sleep setting must be back at once, before another frame runs.
  controller->offVideoGuide();
  EXPECT_FALSE(guideToggle->isOn());
  EXPECT_FALSE(guidePanel->activeSelf());
  EXPECT_EQ(gs->state, State::RUNNING);
  EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::kSystemSetting);
  Frames(1);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_FALSE(engine::ScreenSleep::keptAwake());
}

TEST_F(Screens, GuidePanelWithoutAVideoLeavesTheGameAsItIs) {
  OpenGameScreen(1, /*live=*/true);
  RemoveGuideVideo();
  guidePanel->SetActive(false);
  controller->ChangeStatus();
  Frames(1);
  guideToggle->SetIsOn(true);
  controller->setVideoGuide();
  // The panel opens as asked, but with no video below it the game stays in PAUSE and the pause
  // menu remains on the screen.
  EXPECT_TRUE(guidePanel->activeSelf());
  EXPECT_EQ(gs->state, State::PAUSE);
  EXPECT_TRUE(pausePanel->activeSelf());

  // Switched off again, the stale saved state must not take over.
  guideToggle->SetIsOn(false);
  controller->setVideoGuide();
  EXPECT_FALSE(guidePanel->activeSelf());
  EXPECT_EQ(gs->state, State::PAUSE);
  EXPECT_TRUE(pausePanel->activeSelf());
}

TEST_F(Screens, GuideWithoutItsPanelOrToggleOnlyAdvancesTheTutorial) {
  OpenGameScreen();
  Tutorial* tutorial = AddTutorial(Step::RESUME);
  // Without the panel there is nothing to open, so the state stays RUNNING. The walk-through step
  // is independent of that and still moves on from RESUME to IDEA.
  controller->videoGuideUI = nullptr;
  guideToggle->SetIsOn(true);
  controller->setVideoGuide();
  EXPECT_EQ(tutorial->step, Step::IDEA);
  EXPECT_EQ(gs->state, State::RUNNING);
}

// ---- the editor buttons ----

TEST_F(Screens, TerrainButtonsEditTheSelectedTileAndAdvanceTheTutorial) {
  OpenGameScreen();
  MapManager* maps = MapManager::Instance();
  auto grid = std::make_unique<VornMap>();
  // Five by five gives the selected tile (2, 2) a full ring of neighbours, and one common height
  // makes the first results exact.
  grid->Initialize(5, 5, 1.0f);
  maps->ReplaceMap(std::move(grid));
  editor->currentSelection = TileKey{2, 2};
  // Looks the tile up by its key on every call, so it reads the map's present tile even if an edit
  // were to put another one in its place.
  const auto centre = [&] { return maps->getMap()->Get(TileKey{2, 2})->c; };
  using Op = void (*)(ControlGUIScript&);
  // On the flat grid: down half a unit and back up; then up again (the neighbours' slope may
  // hold a raised tile lower).
  const struct {
    Op op;
    Step from, to;
    int direction;
    float height;  // exact when moving on a flat grid, else 0
  } cases[] = {
      {[](ControlGUIScript& s) { s.DownTerrain(); }, Step::CRAFTDOWN, Step::CRAFTUP, -1, 0.5f},
      {[](ControlGUIScript& s) { s.UpTerrain(); }, Step::CRAFTUP, Step::CRAFTSMOOTH, +1, 1.0f},
      {[](ControlGUIScript& s) { s.UpTerrain(); }, Step::CRAFTSMOOTH, Step::RESUME, +1, 0},
  };
  Tutorial* tutorial = AddTutorial(Step::CRAFTDOWN);
  // The step is set anew for each row, but the heights carry over: 1 goes down to 0.5, back up to
  // 1.0 and then higher. The rows therefore cannot be reordered.
  for (const auto& c : cases) {
    tutorial->step = c.from;
    const float before = centre();
    c.op(*controller);
    EXPECT_EQ(tutorial->step, c.to) << Tutorial::StepName(c.from);
    // Reduces the change to its sign, +1, -1 or 0, so the third row can ask for a rise without
    // naming its size.
    EXPECT_EQ(centre() > before ? 1 : (centre() < before ? -1 : 0), c.direction) << Tutorial::StepName(c.from);
    if (c.height != 0) {
      EXPECT_FLOAT_EQ(centre(), c.height);
    }
  }

  // Smoothing pulls the neighbours' touching corners to the tile's height.
  const float height = centre();
  // Counts the corners of the eight surrounding tiles that equal the height exactly. It includes
  // corners that do not touch the middle tile, so the number itself means little and the test asks
  // only that it grows.
  const auto cornersAtHeight = [&] {
    int n = 0;
    for (std::int64_t x = 1; x <= 3; ++x) {
      for (std::int64_t z = 1; z <= 3; ++z) {
        if (x == 2 && z == 2) continue;
        const auto t = maps->getMap()->Get(TileKey{x, z});
        for (float corner : {t->nw, t->ne, t->sw, t->se}) n += corner == height ? 1 : 0;
      }
    }
    return n;
  };
  const int before = cornersAtHeight();
  tutorial->step = Step::CRAFTSMOOTH;
  controller->SmoothTerrain();
  EXPECT_EQ(tutorial->step, Step::RESUME);
  EXPECT_GT(cornersAtHeight(), before);

  // A scene without a tutorial edits all the same.
  engine::DestroyImmediate(&tutorial->gameObject());
  // With the walk-through gone there is no step to advance, and the tile still has to go down.
  controller->DownTerrain();
  EXPECT_LT(centre(), height);
}

// ---- leaving the level ----

TEST_F(Screens, LeavingTheLevelLoadsWithTheRightLevelAndResetsTheTargetCount) {
  using Op = void (*)(ControlGUIScript&);
  // restart keeps the level. nextLevel adds one and raises the stored maximum only when it passes
  // it: from 3 of 5 the maximum stays 5, from 5 of 5 it becomes 6. returnMainMenu hands over the
  // level being played.
  const struct {
    const char* name;
    Op op;
    std::int32_t level, maxlevel;
    const char* scene;
    const char* parameter;
    std::int32_t storedMax;  // in the settings file afterwards
  } cases[] = {
      {"restart", [](ControlGUIScript& s) { s.restart(); }, 3, 5, Scenes::kGame, "level3", 5},
      {"restart at the top", [](ControlGUIScript& s) { s.restart(); }, 5, 5, Scenes::kGame, "level5", 5},
      {"next level", [](ControlGUIScript& s) { s.nextLevel(); }, 3, 5, Scenes::kGame, "level4", 5},
      {"next from the top", [](ControlGUIScript& s) { s.nextLevel(); }, 5, 5, Scenes::kGame, "level6", 6},
      {"main menu", [](ControlGUIScript& s) { s.returnMainMenu(); }, 4, 5, Scenes::kIntro, "level4", 5},
  };
  for (const auto& c : cases) {
    // The file says level 1, and OpenGameScreen then sets another level in memory without saving.
    // The parameter therefore shows that the controller uses the live value.
    StoreSettings(c.maxlevel, 1);
    OpenGameScreen(c.level);
    gs->maxtarget = 3;
    c.op(*controller);
    EXPECT_EQ(gs->state, State::LOADING) << c.name;
    EXPECT_EQ(gs->maxtarget, ControlGUIScript::kResetMaxTarget) << c.name;
    EXPECT_EQ(LevelParameter(), c.parameter) << c.name;
    EXPECT_FALSE(guiCanvas->enabled) << c.name;
    EXPECT_FALSE(hudCanvas->enabled) << c.name;
    EXPECT_TRUE(loadingCanvas->enabled) << c.name;
    EXPECT_EQ(progress->fillAmount, 0.0f) << c.name;
    Frames(1);
    EXPECT_EQ(progress->fillAmount, 0.5f) << c.name;
    // After one frame the bar is half full and the new scene is not there yet; the second frame
    // brings it.
    EXPECT_FALSE(Loaded(c.scene)) << c.name;
    Frames(1);
    EXPECT_TRUE(Loaded(c.scene)) << c.name;
    EXPECT_EQ(Settings::Load().maxlevel, c.storedMax) << c.name;
    EXPECT_EQ(gs->settings.maxlevel, c.storedMax) << c.name;
    // Checked a second time, because the reset has to last through the change of scene as well.
    EXPECT_EQ(gs->maxtarget, ControlGUIScript::kResetMaxTarget) << c.name;
  }
}

TEST_F(Screens, QuitEndsTheProgramOnTheDesktop) {
  OpenGameScreen();
  EXPECT_FALSE(world.quitRequested());
  controller->Quit();
  // Quitting is a request that the world records. The process goes on, which is what lets the test
  // look at it.
  EXPECT_TRUE(world.quitRequested());
}

}  // namespace
}  // namespace orbwander::test
