#include "content/GameScreen.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/ControlsPanel.h"
#include "content/FastForwardLabel.h"
#include "content/LevelWorld.h"
#include "content/RestartKey.h"
#include "content/ScreenFocus.h"
#include "content/ScreenKeys.h"
#include "content/WatchBestRun.h"
#include "engine/core/World.h"
#include "replay/Replays.h"
#include "content/ScreenParts.h"
#include "content/PanelsMakeWay.h"
#include "content/TutorialMarkers.h"
#include "content/UiBuilder.h"
#include "core/NameManager.h"
#include "editor/Editor.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/video/VideoPlayer.h"
#include "level/LevelState.h"
#include "progress/WinTimes.h"
#include "ui/ControlGUIScript.h"
#include "ui/Tutorial.h"
#include "ui/Video.h"

namespace orbwander::content {

namespace {

using engine::Vector2;
using engine::Vector4;
using ui::At;
using ui::Stretch;

using Controller = ScreenController;

// Layout, in canvas units of the 800 by 480 reference screen. It holds from a portrait phone
// (about 520 units across) to a wide monitor (about 400 units high): the top row has the pause
// button and the control picture at the left, the two bars in the middle and the switches in
// a column at the right; the pause title sits under the bars, the pause menu at the left
// middle, the editor at the bottom right and the questions in the middle below the title.
constexpr float kMargin = 10;
constexpr float kHudButton = 52;
constexpr float kControlSide = 34;
constexpr float kToggleSide = 44;
constexpr float kToggleStep = 50;
constexpr Vector2 kBarSize{290, 30};
constexpr float kBarStep = 34;
constexpr float kHudBottom = kMargin + kBarStep + kBarSize.y;  // below the bars
constexpr float kEditButton = 58;
constexpr float kEditorRayDistance = 1000.0f;  // the editor picks tiles as far as the camera sees
constexpr Vector2 kPauseButton{160, 40};
constexpr float kPauseButtonStep = 46;
constexpr Vector2 kDialogButton{200, 40};
constexpr float kDialogButtonStep = 46;
constexpr float kDialogWidth = 320;
constexpr int kTitleSize = 26;
constexpr int kHintSize = 15;
constexpr int kResultSize = 22;
constexpr int kBestLineSize = 17;
constexpr float kDialogNoteHeight = 54;  // three lines of hint text
constexpr float kStopTop = kHudBottom + 10;
constexpr Vector2 kStopSize{400, 78};
// Questions asked while paused stand below the pause title; the end panels, taller, only
// below the bars.
constexpr float kQuestionDrop = 71;
constexpr float kEndPanelDrop = 38;
constexpr Vector2 kPictogramSize{72, 72};
constexpr Vector2 kVideoSize{512, 288};
constexpr int kLoadingSortingOrder = 200;

constexpr Vector4 kTimeBarStart{1, 1, 1, 1};  // white, then yellow, then red as time runs out
constexpr Vector4 kTargetBarColor{1.0f, 0.82f, 0.15f, 1};
constexpr Vector4 kBackdrop{0, 0, 0, 0.8f};
constexpr Vector2 kMarkerSize{56, 56};
constexpr Vector4 kMarkerColor{1, 1, 1, 0.85f};
constexpr float kKeyHintTop = kHudBottom + 8;  // below the bars
constexpr float kKeyHintWidth = 600;
constexpr float kKeyHintHeight = 46;
constexpr int kKeyHintSize = 17;
constexpr Vector4 kKeyHintBack{0.08f, 0.1f, 0.16f, 0.82f};

// What leaving and retrying do to the level's edits: leaving saves them, a retry starts from
// the level as last saved (a collected target or leaving saves it).
constexpr const char* kCompleteNote = "Play again starts from the last save; Next level and Main menu keep your edits.";
constexpr const char* kTimeUpNote = "Try again starts from the last save; Main menu keeps your edits.";
constexpr const char* kLeaveNote = "Your edits are saved with the level.";
constexpr const char* kRestartNote =
    "Edits since the last save are undone. The level is saved when you collect a target or leave it.";

// A centred panel with a title and a column of buttons below it (the controller hides it
// at the start and shows it when asked).
struct DialogButton {
  const char* name;
  const char* caption;
  ScreenOperation operation;
};

// `note`, when given, stands under the title: what the buttons do to the level's edits;
// `result`, when asked for, a line of large figures between them (what the level took), and
// `bestLine` a line under it for the level's best time.
struct DialogParts {
  engine::GameObject* panel = nullptr;
  engine::Text* result = nullptr;
  engine::Text* best = nullptr;
  std::vector<engine::Button*> buttons;
};

DialogParts Dialog(const std::string& name, engine::GameObject& parent, const std::string& title,
                   const std::string& note, bool result, float drop, std::initializer_list<DialogButton> buttons,
                   const Controller& controller, bool bestLine = false) {
  constexpr float kPadding = 10;
  constexpr float kTitleHeight = 34;
  constexpr float kResultHeight = 30;
  constexpr float kBestHeight = 24;
  constexpr float kGap = 6;
  const float noteHeight = note.empty() ? 0 : kDialogNoteHeight + kGap;
  const float resultHeight = (result ? kResultHeight + kGap : 0) + (bestLine ? kBestHeight + kGap : 0);
  const float buttonsHeight =
      kDialogButtonStep * static_cast<float>(buttons.size()) - (kDialogButtonStep - kDialogButton.y);
  const float height = kPadding + kTitleHeight + kGap + resultHeight + noteHeight + buttonsHeight + kPadding;
  DialogParts parts;
  parts.panel = ui::Panel(name, parent, At({0.5f, 0.5f}, {0, -drop}, {kDialogWidth, height}));
  const float inner = kDialogWidth - 2 * kPadding;
  float y = -kPadding;
  ui::Label("Title", *parts.panel, At({0.5f, 1}, {0, y}, {inner, kTitleHeight}), title, kTitleSize);
  y -= kTitleHeight + kGap;
  if (result) {
    parts.result = ui::Label("Result", *parts.panel, At({0.5f, 1}, {0, y}, {inner, kResultHeight}), "", kResultSize);
    y -= kResultHeight + kGap;
  }
  if (bestLine) {
    parts.best = ui::Label("BestTime", *parts.panel, At({0.5f, 1}, {0, y}, {inner, kBestHeight}), "", kBestLineSize);
    y -= kBestHeight + kGap;
  }
  if (!note.empty()) {
    ui::Label("Note", *parts.panel, At({0.5f, 1}, {0, y}, {inner, kDialogNoteHeight}), note, kHintSize);
    y -= noteHeight;
  }
  for (const DialogButton& button : buttons) {
    parts.buttons.push_back(ui::TextButton(button.name, *parts.panel, At({0.5f, 1}, {0, y}, kDialogButton),
                                           button.caption, Call(controller, button.operation)));
    y -= kDialogButtonStep;
  }
  return parts;
}

struct Hud {
  engine::Image* stateimage = nullptr;
  engine::Image* controlimage = nullptr;
  ui::BarParts energy;
  ui::BarParts target;
  engine::Toggle* ttilt = nullptr;
};

Hud BuildHud(engine::GameObject& mainUi, const Controller& controller) {
  Hud hud;
  engine::Button* status = ui::IconButton("IStatus", mainUi, At({0, 1}, {kMargin, -kMargin}, {kHudButton, kHudButton}),
                                          "GUI/pause", Call(controller, &ControlGUIScript::ChangeStatus));
  hud.stateimage = status->gameObject().GetComponent<engine::Image>();
  const float controlTop = kMargin + (kHudButton - kControlSide) / 2;
  hud.controlimage =
      ui::Picture("ControlType", mainUi,
                  At({0, 1}, {kMargin + kHudButton + 6, -controlTop}, {kControlSide, kControlSide}), "GUI/none");
  hud.controlimage->raycastTarget = false;

  hud.energy = ui::Bar("TimeBar", mainUi, At({0.5f, 1}, {0, -kMargin}, kBarSize), "GUI/clock", kTimeBarStart);
  hud.target =
      ui::Bar("TargetBar", mainUi, At({0.5f, 1}, {0, -kMargin - kBarStep}, kBarSize), "GUI/target", kTargetBarColor);

  const Vector2 toggleSize{kToggleSide, kToggleSide};
  hud.ttilt = ui::IconToggle("TTilt", mainUi, At({1, 1}, {-kMargin, -kMargin}, toggleSize), "GUI/tilt",
                             CallOnChange(controller, &ControlGUIScript::setTilt));
  ui::IconToggle("TMusic", mainUi, At({1, 1}, {-kMargin, -kMargin - kToggleStep}, toggleSize), "GUI/music",
                 CallOnChange(controller, &ControlGUIScript::setMusic));
  ui::IconToggle("IVidGuide", mainUi, At({1, 1}, {-kMargin, -kMargin - 2 * kToggleStep}, toggleSize), "GUI/video",
                 CallOnChange(controller, &ControlGUIScript::setVideoGuide))
      ->SetIsOn(false);
  return hud;
}

// The editor's buttons, shown by the editor while the game is paused.
engine::GameObject* BuildEditorPanel(engine::GameObject& mainUi, const Controller& controller) {
  mainUi.AddComponent<Editor>()->rayDistance = kEditorRayDistance;
  const float height = 3 * kEditButton + 2 * 8 + 30;
  engine::GameObject* panel =
      ui::Panel(Editor::kPanelFallbackName, mainUi, At({1, 0}, {-kMargin, kMargin}, {kEditButton + 16, height}));
  ui::Label("Caption", *panel, At({0.5f, 1}, {0, -4}, {kEditButton + 16, 22}), "Edit", kHintSize);
  const Vector2 size{kEditButton, kEditButton};
  ui::IconButton("LevelUP", *panel, At({0.5f, 1}, {0, -28}, size), "GUI/level-up",
                 Call(controller, &ControlGUIScript::UpTerrain));
  ui::IconButton("LevelDOWN", *panel, At({0.5f, 1}, {0, -28 - kEditButton - 8}, size), "GUI/level-down",
                 Call(controller, &ControlGUIScript::DownTerrain));
  ui::IconButton("Smooth", *panel, At({0.5f, 1}, {0, -28 - 2 * (kEditButton + 8)}, size), "GUI/smooth",
                 Call(controller, &ControlGUIScript::SmoothTerrain));
  return panel;
}

// Shown by the level controller while paused: what the pause is for, on a plate of its own
// (the scene behind moves). The controller writes the subtitle in the words of the control in
// use.
engine::GameObject* BuildStopUi(engine::GameObject& gui, ControlGUIScript& controller) {
  engine::GameObject* stop = ui::Plate("StopUI", gui, At({0.5f, 1}, {0, -kStopTop}, kStopSize));
  const float inner = kStopSize.x - 24;
  ui::Label("Title", *stop, At({0.5f, 1}, {0, -6}, {inner, 30}), "Paused", kTitleSize);
  controller.pauseHint = ui::Label("Hint", *stop, At({0.5f, 0}, {0, 6}, {inner, 36}),
                                   ControlGUIScript::PauseHintFor(ControlType::NONE), kHintSize);
  return stop;
}

struct PausePanel {
  engine::GameObject* panel = nullptr;
  std::vector<engine::Button*> buttons;
};

PausePanel BuildPausePanel(engine::GameObject& gui, const Controller& controller, std::function<void()> openControls) {
  constexpr float kPadding = 12;
  const float height = 2 * kPadding + 3 * kPauseButtonStep + kPauseButton.y;
  engine::GameObject* panel =
      ui::Panel("PauseUI", gui, At({0, 0.5f}, {kMargin, 0}, {kPauseButton.x + 2 * kPadding - 4, height}));
  const DialogButton buttons[] = {{"Resume", "Resume", &ControlGUIScript::ChangeStatus},
                                  {"PauseRestart", "Restart", &ControlGUIScript::ShowRestartGameUI},
                                  {"PauseMainMenu", "Main menu", &ControlGUIScript::ShowStopGameUI}};
  PausePanel parts{panel, {}};
  float y = -kPadding;
  for (const DialogButton& button : buttons) {
    parts.buttons.push_back(ui::TextButton(button.name, *panel, At({0.5f, 1}, {0, y}, kPauseButton), button.caption,
                                           Call(controller, button.operation)));
    y -= kPauseButtonStep;
  }
  parts.buttons.push_back(ui::TextButton("PauseControls", *panel, At({0.5f, 1}, {0, y}, kPauseButton), "Controls",
                                         std::move(openControls)));
  return parts;
}

engine::GameObject* BuildVideoGuide(engine::GameObject& gui, const Controller& controller) {
  engine::GameObject* panel = ui::Element("VideoGuideUI", gui, Stretch());
  ui::Plain("Backdrop", *panel, Stretch(), kBackdrop);
  engine::GameObject* screen = ui::Element("GuideVideo", *panel, At({0.5f, 0.5f}, {0, 0}, kVideoSize));
  auto* image = screen->AddComponent<engine::RawImage>();
  image->raycastTarget = false;
  auto* player = screen->AddComponent<engine::VideoPlayer>();
  player->url = "video/guide";
  auto* video = screen->AddComponent<Video>();
  video->rawImage = image;
  video->videoPlayer = player;
  // Says what it does: a power symbol here read as quitting the game.
  ui::TextButton("CloseGuide", *panel, At({1, 1}, {-kMargin, -kMargin}, kPauseButton), "Skip  (Esc)",
                 Call(controller, &ControlGUIScript::offVideoGuide));
  panel->SetActive(false);
  return panel;
}

// The hint pictograms and the two markers the tutorial points them at, each centred on the
// point it is placed at (the fingertip and the mouse are drawn at the middle of their
// pictures); and the panel that tells a keyboard player which keys to press.
TutorialMarkers* BuildTutorialOverlay(engine::GameObject& gui) {
  engine::GameObject* overlay = ui::Element("TutorialUI", gui, Stretch());
  const auto centred = [](Vector2 size) { return ui::Placement{{0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, size}; };
  for (const char* name : {"TouchRightUnselect", "TouchRightSelect", "TouchLeftUnselect", "TouchLeftSelect",
                           "MouseUnclick", "MouseRightButton", "MouseLeftButton"}) {
    engine::Image* pictogram = ui::Picture(name, *overlay, centred(kPictogramSize), std::string("GUI/") + name);
    pictogram->raycastTarget = false;
  }
  auto* markers = overlay->AddComponent<TutorialMarkers>();
  markers->primary = ui::Picture("PrimaryTarget", *overlay, centred(kMarkerSize), "GUI/target", kMarkerColor);
  markers->secondary = ui::Picture("SecondaryTarget", *overlay, centred(kMarkerSize), "GUI/target", kMarkerColor);
  markers->primary->raycastTarget = false;
  markers->secondary->raycastTarget = false;

  const ui::Placement bar{{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -kKeyHintTop}, {kKeyHintWidth, kKeyHintHeight}};
  engine::Image* panel = ui::Plain("KeyHint", *overlay, bar, kKeyHintBack);
  panel->raycastTarget = false;
  engine::Image* keyboard =
      ui::Picture("KeyHintIcon", panel->gameObject(), At({0, 0.5f}, {8, 0}, {kKeyHintHeight - 12, kKeyHintHeight - 12}),
                  "GUI/keyboard");
  keyboard->raycastTarget = false;
  const ui::Placement words{{0, 0}, {1, 1}, {0.5f, 0.5f}, {(kKeyHintHeight - 4) / 2, 0}, {-(kKeyHintHeight + 8), -6}};
  engine::Text* text = ui::Label("KeyHintText", panel->gameObject(), words, "", kKeyHintSize);
  text->alignment = engine::TextAnchor::MiddleCenter;
  text->raycastTarget = false;
  markers->keyHint = &panel->gameObject();
  markers->keyText = text;
  markers->keyIcon = keyboard;
  markers->keyHintTop = kKeyHintTop;
  markers->keyHintPausedBottom = kMargin + kFpsHeight + 4;  // above the frame rate
  markers->keyHintPausedRight = kMargin + kEditButton + 16;
  markers->keyHintRunningSides = kMargin + kToggleSide + 6;
  markers->keyHintWidth = kKeyHintWidth;
  panel->gameObject().SetActive(false);
  markers->tutorial = overlay->AddComponent<Tutorial>();
  return markers;
}

}  // namespace

void BuildGameScreen() {
  // The controller first, so the widgets can bind to it; its set-up runs after the level
  // controller's (built before this screen) and reads the widgets given below.
  ControlGUIScript* controller = AddScreenController("sounds/clock");
  const Controller bound(controller);
  engine::GameObject* gui = AddGuiRoot();

  engine::GameObject* mainUi = ui::Element(std::string(NameManager::mainGUI), *gui, Stretch());
  const Hud hud = BuildHud(*mainUi, bound);
  engine::GameObject* editorPanel = BuildEditorPanel(*mainUi, bound);
  engine::GameObject* stopPlate = BuildStopUi(*gui, *controller);
  controller->stateimage = hud.stateimage;
  controller->controlimage = hud.controlimage;
  controller->energy = hud.energy.fill;
  controller->energyValue = hud.energy.value;
  controller->target = hud.target.fill;
  controller->targetValue = hud.target.value;
  controller->ttilt = hud.ttilt;

  ScreenKeys* keys = controller->gameObject().AddComponent<ScreenKeys>();
  keys->controller = controller;
  auto controls = std::make_shared<engine::Ref<ControlsPanel>>();
  const PausePanel pause = BuildPausePanel(*gui, bound, [controls] {
    if (ControlsPanel* panel = controls->get()) panel->Open();
  });
  controller->pauseGameUI = pause.panel;
  const DialogParts complete = Dialog("AllTargetUI", *gui, "Level complete!", kCompleteNote, true, kEndPanelDrop,
                                      {{"NextLevel", "Next level", &ControlGUIScript::nextLevel},
                                       {"PlayAgain", "Play again", &ControlGUIScript::restart},
                                       {"EndMainMenu", "Main menu", &ControlGUIScript::returnMainMenu}},
                                      bound, true);
  controller->AllTargetUI = complete.panel;
  // At the foot of the screen, beside the panel, while the level has a kept run (the panel
  // itself fills a wide screen's height).
  engine::Button* watch =
      WatchBestRun::Add(*complete.panel, *gui, kDialogButton.x, kDialogButton.y, -kMargin, kMargin, 1, 0);
  controller->levelResult = complete.result;
  const DialogParts timeUp = Dialog("OutTimeUI", *gui, "Time is up", kTimeUpNote, true, kEndPanelDrop,
                                    {{"TryAgain", "Try again", &ControlGUIScript::restart},
                                     {"OutMainMenu", "Main menu", &ControlGUIScript::returnMainMenu}},
                                    bound, true);
  controller->outTimeUI = timeUp.panel;
  controller->timeUpResult = timeUp.result;
  auto* times = controller->gameObject().AddComponent<WinTimes>();
  times->wonLine = complete.best;
  times->timeUpLine = timeUp.best;
  // A run played back is shown with its time, never kept as the player's best.
  if (const Replays* replays = Replays::Of(engine::World::Current()); replays && replays->playing()) {
    times->recordsWins = false;
  }
  const DialogParts leave = Dialog("StopGameUI", *gui, "Leave this level?", kLeaveNote, false, kQuestionDrop,
                                   {{"ConfirmLeave", "Leave", &ControlGUIScript::returnMainMenu},
                                    {"CancelLeave", "Stay", &ControlGUIScript::HideStopGameUI}},
                                   bound);
  controller->stopGameUI = leave.panel;
  const DialogParts again = Dialog("RestartGameUI", *gui, "Start again?", kRestartNote, false, kQuestionDrop,
                                   {{"ConfirmRestart", "Start again", &ControlGUIScript::restart},
                                    {"CancelRestart", "Continue", &ControlGUIScript::HideRestartGameUI}},
                                   bound);
  controller->restartGameUI = again.panel;
  controller->videoGuideUI = BuildVideoGuide(*gui, bound);
  // The panels the keyboard and the gamepad go through; a question's first is its safe answer.
  constexpr int kSafeAnswer = 1;
  keys->focus.Add(*pause.panel, pause.buttons);
  std::vector<engine::Button*> wonButtons = complete.buttons;
  wonButtons.push_back(watch);  // passed over while the level has no kept run
  keys->focus.Add(*complete.panel, wonButtons);
  keys->focus.Add(*timeUp.panel, timeUp.buttons);
  keys->focus.Add(*leave.panel, leave.buttons, kSafeAnswer);
  keys->focus.Add(*again.panel, again.buttons, kSafeAnswer);
  TutorialMarkers* markers = BuildTutorialOverlay(*gui);
  auto* makeWay = gui->AddComponent<PanelsMakeWay>();
  makeWay->covers = {editorPanel, pause.panel, stopPlate};
  makeWay->editor = mainUi->GetComponent<Editor>();
  makeWay->tutorial = markers->tutorial;
  ControlsPanel* controlsPanel = BuildControlsPanel(*gui);
  // The panel stands in for the pause screen, the HUD with the editor and the walk-through's
  // hints, and holds the editor and the walk-through off while it shows.
  controlsPanel->covers = {mainUi, controller->pauseGameUI, engine::GameObject::Find("TutorialUI")};
  *controls = controlsPanel;
  controller->controlsUI = &controlsPanel->gameObject();
  AddFpsText(*gui);

  // Watching a replay: the way out (the replay's own input drives everything else).
  if (const Replays* replays = Replays::Of(engine::World::Current()); replays && replays->showsLeaveButton()) {
    // Bottom right, where the watch button stood: clear of the end panel the run ends on.
    ui::TextButton(Replays::kLeaveButtonName, *gui, At({1, 0}, {-kMargin, kMargin}, kPauseButton), "Leave", [] {});
    // Top left, after the pause button and the control picture: clear of every panel.
    FastForwardLabel::Add(
        *gui, At({0, 1}, {kMargin + kHudButton + kControlSide + 2 * kMargin, -kMargin}, {kPauseButton.x, kHudButton}));
  }

  BuildFadeScreen(*gui);
  engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();

  const LoadingCanvas loading = AddLoadingCanvas("LoadingUI", kLoadingSortingOrder, true, 30);
  controller->progressbar = loading.bar;
  controller->LoadingUI = loading.canvas;

  AddBackgroundMusic();
  controller->gameObject().AddComponent<RestartKey>()->controller = controller;
}

}  // namespace orbwander::content
