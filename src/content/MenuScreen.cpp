#include "content/MenuScreen.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "content/ControlsPanel.h"
#include "content/LevelWorld.h"
#include "content/ScreenFocus.h"
#include "content/ScreenKeys.h"
#include "content/WatchBestRun.h"
#include "content/ScreenParts.h"
#include "content/UiBuilder.h"
#include "core/NameManager.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "online/RegisterRemoteServices.h"
#include "progress/ChooserBestTime.h"
#include "ui/ControlGUIScript.h"

namespace orbwander::content {

namespace {

using engine::Vector2;
using engine::Vector4;
using ui::At;
using ui::Stretch;

using Controller = ScreenController;

// From the top: the title, the tagline on its plate, then the level chooser and the menu
// panel as one column a little below the middle, so that even a wide, low screen keeps them
// under the tagline.
constexpr Vector2 kChooserPanel{260, 92};
constexpr Vector2 kMenuPanel{260, 124};
constexpr float kColumnGap = 8;
constexpr float kColumnDrop = 45;
constexpr Vector2 kPlayButton{220, 48};
constexpr Vector2 kQuitButton{106, 40};  // Controls and Quit side by side, under Play
constexpr Vector2 kWatchButton{190, 40};
constexpr float kWatchMargin = 16;
constexpr float kArrowSide = 44;
constexpr int kTitleSize = 64;
constexpr int kTaglineSize = 16;
constexpr int kCaptionSize = 18;
constexpr int kLevelSize = 34;
// The level's best time stands under its number, between the arrows.
constexpr int kBestTimeSize = 14;
constexpr float kBestTimeBottom = 4;
constexpr float kBestTimeHeight = 18;
constexpr float kLevelNumberHeight = 34;
constexpr Vector4 kTitleColor{1.0f, 0.86f, 0.35f, 1};
constexpr int kProgressSortingOrder = 200;

// The menu itself: shown by the level controller in the START state, on its own canvas so the
// controller can switch it off while the game loads.
engine::Canvas* BuildMenu(engine::GameObject& gui, ControlGUIScript& controller, ScreenFocus& focus,
                          std::function<void()> openControls) {
  const Controller bound(&controller);
  engine::GameObject* menu = ui::Element("StartUI", gui, Stretch());
  auto* canvas = menu->AddComponent<engine::Canvas>();

  ui::TitleLabel("Title", *menu, At({0.5f, 1}, {0, -18}, {460, 76}), "orbwander", kTitleSize, kTitleColor);
  engine::GameObject* tagline = ui::Plate("TaglinePlate", *menu, At({0.5f, 1}, {0, -100}, {480, 32}));
  ui::Label("Tagline", *tagline, Stretch({0, 0}, {1, 1}, 4),
            "Roll the marble, reshape the ground, collect every target.", kTaglineSize);

  // The chooser is a panel of its own: a new player, who has only level 1, does not see it.
  const float columnTop = (kChooserPanel.y + kColumnGap + kMenuPanel.y) / 2 - kColumnDrop;
  engine::GameObject* chooser =
      ui::Panel("selectLevel", *menu, At({0.5f, 0.5f}, {0, columnTop - kChooserPanel.y / 2}, kChooserPanel));
  ui::Label("Caption", *chooser, At({0.5f, 1}, {0, -6}, {200, 22}), "Level", kCaptionSize);
  ui::IconButton("Previous", *chooser, At({0, 0}, {14, 8}, {kArrowSide, kArrowSide}), "GUI/arrow-left",
                 Call(bound, &ControlGUIScript::previus));
  controller.levelcurrent =
      ui::Label("LevelNumber", *chooser,
                At({0.5f, 0}, {0, kBestTimeBottom + kBestTimeHeight}, {120, kLevelNumberHeight}), "1", kLevelSize);
  ui::IconButton("Next", *chooser, At({1, 0}, {-14, 8}, {kArrowSide, kArrowSide}), "GUI/arrow-right",
                 Call(bound, &ControlGUIScript::next));
  chooser->AddComponent<ChooserBestTime>()->line =
      ui::Label("BestTime", *chooser, At({0.5f, 0}, {0, kBestTimeBottom}, {140, kBestTimeHeight}), "", kBestTimeSize);

  const float menuTop = columnTop - kChooserPanel.y - kColumnGap;
  engine::GameObject* panel = ui::Panel("Menu", *menu, At({0.5f, 0.5f}, {0, menuTop - kMenuPanel.y / 2}, kMenuPanel));
  engine::Button* play = ui::TextButton("Play", *panel, At({0.5f, 1}, {0, -12}, kPlayButton), "Play",
                                        Call(bound, &ControlGUIScript::PlayClick));
  engine::Button* controls =
      ui::TextButton("Controls", *panel, At({0, 0}, {20, 12}, kQuitButton), "Controls", std::move(openControls));
  engine::Button* quit =
      ui::TextButton("Quit", *panel, At({1, 0}, {-20, 12}, kQuitButton), "Quit", Call(bound, &ControlGUIScript::Quit));
  // In the bottom right corner, where the level-complete panel has it too, while the level shown
  // has a kept run: a wide, low screen has no room under the menu, a narrow one none beside it.
  engine::Button* watch =
      WatchBestRun::Add(*menu, *menu, kWatchButton.x, kWatchButton.y, -kWatchMargin, kWatchMargin, 1, 0);
  focus.Add(*panel, {play, controls, quit, watch});
  return canvas;
}

}  // namespace

void BuildMenuScreen() {
  ControlGUIScript* controller = AddScreenController(nullptr);
  engine::GameObject* gui = AddGuiRoot();
  ui::Element(std::string(NameManager::mainGUI), *gui, Stretch());  // hidden on the title screen
  ScreenKeys* keys = controller->gameObject().AddComponent<ScreenKeys>();
  keys->controller = controller;
  auto controls = std::make_shared<engine::Ref<ControlsPanel>>();
  controller->mainmenu = BuildMenu(*gui, *controller, keys->focus, [controls] {
    if (ControlsPanel* panel = controls->get()) panel->Open();
  });
  ControlsPanel* panel = BuildControlsPanel(*gui);
  panel->covers = {&controller->mainmenu.get()->gameObject()};
  *controls = panel;
  controller->controlsUI = &panel->gameObject();
  AddFpsText(*gui);
  BuildFadeScreen(*gui);
  engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();

  // Over the demo level, below the menu's place (the menu is switched off while it loads).
  const LoadingCanvas progress = AddLoadingCanvas("ProgressUI", kProgressSortingOrder, false, -60);
  controller->progressbar = progress.bar;
  controller->progresscvs = progress.canvas;

  AddBackgroundMusic();

  engine::GameObject::Create("RemoteServices")->AddComponent<RegisterRemoteServices>();
}

}  // namespace orbwander::content
