#include "content/GameScreen.h"

#include <string>

#include "content/LevelWorld.h"
#include "content/ScreenKeys.h"
#include "content/ScreenParts.h"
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
#include "ui/ControlGUIScript.h"
#include "ui/InfoFpsText.h"
#include "ui/Tutorial.h"
#include "ui/Video.h"

namespace orbwander::content {

namespace {

using engine::Vector2;
using engine::Vector4;
using ui::At;
using ui::Stretch;

using Controller = ScreenController;

// Layout, in canvas units of the 800 by 480 reference screen.
constexpr float kMargin = 10;
constexpr float kHudButton = 52;
constexpr float kToggleSide = 44;
constexpr float kToggleStep = 50;
constexpr Vector2 kBarSize{280, 22};
constexpr float kEditButton = 58;
constexpr float kEditorRayDistance = 1000.0f;  // the editor picks tiles as far as the camera sees
constexpr Vector2 kDialogButton{200, 40};
constexpr float kDialogButtonStep = 48;
constexpr int kTitleSize = 28;
constexpr int kHintSize = 15;
constexpr float kDialogNoteHeight = 64;  // three lines of hint text
constexpr Vector2 kPictogramSize{72, 72};
constexpr Vector2 kVideoSize{512, 288};
constexpr int kLoadingSortingOrder = 200;

constexpr Vector4 kTimeBarStart{1, 1, 1, 1};  // white, then yellow, then red as time runs out
constexpr Vector4 kTargetBarColor{1.0f, 0.82f, 0.15f, 1};
constexpr Vector4 kBackdrop{0, 0, 0, 0.8f};
constexpr Vector2 kMarkerSize{56, 56};
constexpr Vector4 kMarkerColor{1, 1, 1, 0.85f};
constexpr Vector4 kFpsColor{1, 1, 1, 0.6f};
constexpr float kKeyHintTop = 68;         // below the bars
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

// `note`, when given, stands under the title: what the buttons do to the level's edits.
engine::GameObject* Dialog(const std::string& name, engine::GameObject& parent, const std::string& title,
                           const std::string& note, std::initializer_list<DialogButton> buttons,
                           const Controller& controller) {
  const float noteHeight = note.empty() ? 0 : kDialogNoteHeight;
  const float height = 70 + noteHeight + kDialogButtonStep * static_cast<float>(buttons.size());
  engine::GameObject* panel = ui::Panel(name, parent, At({0.5f, 0.5f}, {0, 0}, {kDialogButton.x + 60, height}));
  ui::Label("Title", *panel, At({0.5f, 1}, {0, -12}, {kDialogButton.x + 40, 36}), title, kTitleSize);
  if (!note.empty()) {
    ui::Label("Note", *panel, At({0.5f, 1}, {0, -50}, {kDialogButton.x + 40, noteHeight}), note, kHintSize);
  }
  float y = -60 - noteHeight;
  for (const DialogButton& button : buttons) {
    ui::TextButton(button.name, *panel, At({0.5f, 1}, {0, y}, kDialogButton), button.caption,
                   Call(controller, button.operation));
    y -= kDialogButtonStep;
  }
  return panel;
}

struct Hud {
  engine::Image* stateimage = nullptr;
  engine::Image* controlimage = nullptr;
  engine::Image* energy = nullptr;
  engine::Image* target = nullptr;
  engine::Toggle* ttilt = nullptr;
};

Hud BuildHud(engine::GameObject& mainUi, const Controller& controller) {
  Hud hud;
  engine::Button* status = ui::IconButton("IStatus", mainUi, At({0, 1}, {kMargin, -kMargin}, {kHudButton, kHudButton}),
                                          "GUI/pause", Call(controller, &ControlGUIScript::ChangeStatus));
  hud.stateimage = status->gameObject().GetComponent<engine::Image>();
  hud.controlimage = ui::Picture("ControlType", mainUi, At({0, 1}, {kMargin + kHudButton + 8, -kMargin - 6}, {40, 40}),
                                 "GUI/none");
  hud.controlimage->raycastTarget = false;

  hud.energy = ui::Bar("TimeBar", mainUi, At({0.5f, 1}, {0, -kMargin}, kBarSize), "GUI/clock", kTimeBarStart);
  hud.target = ui::Bar("TargetBar", mainUi, At({0.5f, 1}, {0, -kMargin - kBarSize.y - 6}, kBarSize), "GUI/target",
                       kTargetBarColor);

  const Vector2 toggleSize{kToggleSide, kToggleSide};
  hud.ttilt = ui::IconToggle("TTilt", mainUi, At({1, 1}, {-kMargin, -kMargin}, toggleSize), "GUI/tilt",
                             CallOnChange(controller, &ControlGUIScript::setTilt));
  ui::IconToggle("TMusic", mainUi, At({1, 1}, {-kMargin - kToggleStep, -kMargin}, toggleSize), "GUI/music",
                 CallOnChange(controller, &ControlGUIScript::setMusic));
  ui::IconToggle("IVidGuide", mainUi, At({1, 1}, {-kMargin - 2 * kToggleStep, -kMargin}, toggleSize), "GUI/video",
                 CallOnChange(controller, &ControlGUIScript::setVideoGuide))
      ->SetIsOn(false);
  return hud;
}

// The editor's buttons, shown by the editor while the game is paused.
void BuildEditorPanel(engine::GameObject& mainUi, const Controller& controller) {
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
}

// Shown by the level controller while paused: what the pause is for. The controller writes
// the subtitle (and its shadow) in the words of the control in use.
void BuildStopUi(engine::GameObject& gui, ControlGUIScript& controller) {
  engine::GameObject* stop = ui::Element("StopUI", gui, At({0.5f, 1}, {0, -70}, {520, 60}));
  ui::TitleLabel("Title", *stop, At({0.5f, 1}, {0, 0}, {520, 32}), "Paused", kTitleSize);
  controller.pauseHint = ui::TitleLabel("Hint", *stop, At({0.5f, 0}, {0, 0}, {520, 24}),
                                        ControlGUIScript::PauseHintFor(ControlType::NONE), kHintSize);
  for (engine::Transform* child : stop->transform().children()) {
    if (child->gameObject().name() == "HintShadow") {
      controller.pauseHintShadow = child->gameObject().GetComponent<engine::Text>();
    }
  }
}

engine::GameObject* BuildPausePanel(engine::GameObject& gui, const Controller& controller) {
  engine::GameObject* panel = ui::Panel("PauseUI", gui, At({0, 0.5f}, {kMargin, 0}, {kDialogButton.x + 20, 164}));
  const DialogButton buttons[] = {{"Resume", "Resume", &ControlGUIScript::ChangeStatus},
                                  {"PauseRestart", "Restart", &ControlGUIScript::ShowRestartGameUI},
                                  {"PauseMainMenu", "Main menu", &ControlGUIScript::ShowStopGameUI}};
  float y = -12;
  for (const DialogButton& button : buttons) {
    ui::TextButton(button.name, *panel, At({0.5f, 1}, {0, y}, kDialogButton), button.caption,
                   Call(controller, button.operation));
    y -= kDialogButtonStep + 2;
  }
  return panel;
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
  ui::IconButton("CloseGuide", *panel, At({1, 1}, {-kMargin, -kMargin}, {kToggleSide, kToggleSide}), "GUI/quit",
                 Call(controller, &ControlGUIScript::offVideoGuide));
  panel->SetActive(false);
  return panel;
}

// The hint pictograms and the two markers the tutorial points them at, each centred on the
// point it is placed at (the fingertip and the mouse are drawn at the middle of their
// pictures); and the panel that tells a keyboard player which keys to press.
void BuildTutorialOverlay(engine::GameObject& gui) {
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
  engine::Image* keyboard = ui::Picture("KeyHintIcon", panel->gameObject(),
                                        At({0, 0.5f}, {8, 0}, {kKeyHintHeight - 12, kKeyHintHeight - 12}),
                                        "GUI/keyboard");
  keyboard->raycastTarget = false;
  const ui::Placement words{{0, 0}, {1, 1}, {0.5f, 0.5f}, {(kKeyHintHeight - 4) / 2, 0}, {-(kKeyHintHeight + 8), -6}};
  engine::Text* text = ui::Label("KeyHintText", panel->gameObject(), words, "", kKeyHintSize);
  text->alignment = engine::TextAnchor::MiddleCenter;
  text->raycastTarget = false;
  markers->keyHint = &panel->gameObject();
  markers->keyText = text;
  markers->keyHintTop = kKeyHintTop;
  markers->keyHintPausedBottom = kMargin;
  markers->keyHintPausedRight = kMargin + kEditButton + 16;
  markers->keyHintWidth = kKeyHintWidth;
  panel->gameObject().SetActive(false);
  markers->tutorial = overlay->AddComponent<Tutorial>();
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
  BuildEditorPanel(*mainUi, bound);
  BuildStopUi(*gui, *controller);
  controller->stateimage = hud.stateimage;
  controller->controlimage = hud.controlimage;
  controller->energy = hud.energy;
  controller->target = hud.target;
  controller->ttilt = hud.ttilt;

  controller->pauseGameUI = BuildPausePanel(*gui, bound);
  controller->AllTargetUI = Dialog("AllTargetUI", *gui, "Level complete!", kCompleteNote,
                                   {{"NextLevel", "Next level", &ControlGUIScript::nextLevel},
                                    {"PlayAgain", "Play again", &ControlGUIScript::restart},
                                    {"EndMainMenu", "Main menu", &ControlGUIScript::returnMainMenu}},
                                   bound);
  controller->outTimeUI = Dialog("OutTimeUI", *gui, "Time is up", kTimeUpNote,
                                 {{"TryAgain", "Try again", &ControlGUIScript::restart},
                                  {"OutMainMenu", "Main menu", &ControlGUIScript::returnMainMenu}},
                                 bound);
  controller->stopGameUI = Dialog("StopGameUI", *gui, "Leave this level?", kLeaveNote,
                                  {{"ConfirmLeave", "Leave", &ControlGUIScript::returnMainMenu},
                                   {"CancelLeave", "Stay", &ControlGUIScript::HideStopGameUI}},
                                  bound);
  controller->restartGameUI = Dialog("RestartGameUI", *gui, "Start again?", kRestartNote,
                                     {{"ConfirmRestart", "Start again", &ControlGUIScript::restart},
                                      {"CancelRestart", "Continue", &ControlGUIScript::HideRestartGameUI}},
                                     bound);
  controller->videoGuideUI = BuildVideoGuide(*gui, bound);
  BuildTutorialOverlay(*gui);

  engine::GameObject* fps = ui::Element("FpsText", *gui, At({0, 0}, {6, 2}, {120, 18}));
  auto* fpsText = fps->AddComponent<engine::Text>();
  fpsText->fontSize = 12;
  fpsText->color = kFpsColor;
  fpsText->raycastTarget = false;
  fps->AddComponent<InfoFpsText>();

  BuildFadeScreen(*gui);
  engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();

  const LoadingCanvas loading = AddLoadingCanvas("LoadingUI", kLoadingSortingOrder, true, 30);
  controller->progressbar = loading.bar;
  controller->LoadingUI = loading.canvas;

  AddBackgroundMusic();
  controller->gameObject().AddComponent<ScreenKeys>()->controller = controller;
}

}  // namespace orbwander::content
