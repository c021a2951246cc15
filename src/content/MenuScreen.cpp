#include "content/MenuScreen.h"

#include <string>

#include "content/LevelWorld.h"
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
constexpr Vector2 kChooserPanel{260, 84};
constexpr Vector2 kMenuPanel{260, 124};
constexpr float kColumnGap = 8;
constexpr float kColumnDrop = 45;
constexpr Vector2 kPlayButton{220, 48};
constexpr Vector2 kQuitButton{220, 40};
constexpr float kArrowSide = 44;
constexpr int kTitleSize = 64;
constexpr int kTaglineSize = 16;
constexpr int kCaptionSize = 18;
constexpr int kLevelSize = 34;
constexpr Vector4 kTitleColor{1.0f, 0.86f, 0.35f, 1};
constexpr int kProgressSortingOrder = 200;

// The menu itself: shown by the level controller in the START state, on its own canvas so the
// controller can switch it off while the game loads.
engine::Canvas* BuildMenu(engine::GameObject& gui, ControlGUIScript& controller) {
  const Controller bound(&controller);
  engine::GameObject* menu = ui::Element("StartUI", gui, Stretch());
  auto* canvas = menu->AddComponent<engine::Canvas>();

  ui::TitleLabel("Title", *menu, At({0.5f, 1}, {0, -18}, {460, 76}), "orbwander", kTitleSize, kTitleColor);
  engine::GameObject* tagline = ui::Plate("TaglinePlate", *menu, At({0.5f, 1}, {0, -100}, {480, 32}));
  ui::Label("Tagline", *tagline, Stretch({0, 0}, {1, 1}, 4), "Roll the marble, reshape the ground, collect every target.",
            kTaglineSize);

  // The chooser is a panel of its own: a new player, who has only level 1, does not see it.
  const float columnTop = (kChooserPanel.y + kColumnGap + kMenuPanel.y) / 2 - kColumnDrop;
  engine::GameObject* chooser =
      ui::Panel("selectLevel", *menu, At({0.5f, 0.5f}, {0, columnTop - kChooserPanel.y / 2}, kChooserPanel));
  ui::Label("Caption", *chooser, At({0.5f, 1}, {0, -6}, {200, 22}), "Level", kCaptionSize);
  ui::IconButton("Previous", *chooser, At({0, 0}, {14, 8}, {kArrowSide, kArrowSide}), "GUI/arrow-left",
                 Call(bound, &ControlGUIScript::previus));
  controller.levelcurrent =
      ui::Label("LevelNumber", *chooser, At({0.5f, 0}, {0, 8}, {120, kArrowSide}), "1", kLevelSize);
  ui::IconButton("Next", *chooser, At({1, 0}, {-14, 8}, {kArrowSide, kArrowSide}), "GUI/arrow-right",
                 Call(bound, &ControlGUIScript::next));

  const float menuTop = columnTop - kChooserPanel.y - kColumnGap;
  engine::GameObject* panel = ui::Panel("Menu", *menu, At({0.5f, 0.5f}, {0, menuTop - kMenuPanel.y / 2}, kMenuPanel));
  ui::TextButton("Play", *panel, At({0.5f, 1}, {0, -12}, kPlayButton), "Play", Call(bound, &ControlGUIScript::PlayClick));
  ui::TextButton("Quit", *panel, At({0.5f, 0}, {0, 12}, kQuitButton), "Quit", Call(bound, &ControlGUIScript::Quit));
  // Under the menu, while the level shown has a kept run.
  WatchBestRun::Add(*menu, *menu, kQuitButton.x, kQuitButton.y, 0,
                    menuTop - kMenuPanel.y - kColumnGap - kQuitButton.y / 2, 0.5f, 0.5f);
  return canvas;
}

}  // namespace

void BuildMenuScreen() {
  ControlGUIScript* controller = AddScreenController(nullptr);
  engine::GameObject* gui = AddGuiRoot();
  ui::Element(std::string(NameManager::mainGUI), *gui, Stretch());  // hidden on the title screen
  controller->mainmenu = BuildMenu(*gui, *controller);
  AddFpsText(*gui);
  BuildFadeScreen(*gui);
  engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();

  // Over the demo level, below the menu's place (the menu is switched off while it loads).
  const LoadingCanvas progress = AddLoadingCanvas("ProgressUI", kProgressSortingOrder, false, -60);
  controller->progressbar = progress.bar;
  controller->progresscvs = progress.canvas;

  AddBackgroundMusic();

  engine::GameObject::Create("RemoteServices")->AddComponent<RegisterRemoteServices>();
  controller->gameObject().AddComponent<ScreenKeys>()->controller = controller;
}

}  // namespace orbwander::content
