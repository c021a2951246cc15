/*
 * Creates the scene objects a screen is assembled from: the controller with its sounds, the GUI
 * canvas, a loading canvas, the frame-rate label and the music object. Nothing here looks for an
 * existing object first, so a second call builds a second set. Widgets reach the controller
 * through the callbacks of Call and CallOnChange, which look it up again at every press.
 */
#include "content/ScreenParts.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "content/UiBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "level/LevelState.h"
#include "engine/ui/Text.h"
#include "ui/BackGroundMusic.h"
#include "ui/InfoFpsText.h"
#include "ui/ControlGUIScript.h"

namespace orbwander::content {

// The callback keeps its own copy of the Ref and resolves it when it runs, not when it is bound,
// so it may outlive the controller.
std::function<void()> Call(ScreenController controller, ScreenOperation operation) {
  return [controller, operation] {
    if (ControlGUIScript* c = controller.get()) (c->*operation)();
  };
}

std::function<void(bool)> CallOnChange(ScreenController controller, ScreenOperation operation) {
  return [controller, operation](bool) {
    if (ControlGUIScript* c = controller.get()) (c->*operation)();
  };
}

engine::AudioSource* Sound(const std::string& name, engine::GameObject& parent, const std::string& clip) {
  auto* source = engine::GameObject::Create(name, &parent)->AddComponent<engine::AudioSource>();
  source->clip = engine::AudioClip::Load(clip);
  return source;
}

namespace {
constexpr engine::Vector2 kLoadingBarSize{290, 30};
constexpr engine::Vector4 kLoadingBarColor{1.0f, 0.82f, 0.15f, 1};
constexpr engine::Vector4 kLoadingBackdrop{0.05f, 0.06f, 0.09f, 1};
constexpr int kLoadingTitleSize = 28;
}  // namespace

// A null `clockClip` still leaves a looping AudioSource on the object, just without a clip. The
// accept and refusal sounds get child objects, each with a source of its own.
ControlGUIScript* AddScreenController(const char* clockClip) {
  engine::GameObject* object = engine::GameObject::Create("GUIController");
  auto* clock = object->AddComponent<engine::AudioSource>();
  if (clockClip) clock->clip = engine::AudioClip::Load(clockClip);
  clock->loop = true;
  auto* controller = object->AddComponent<ControlGUIScript>();
  controller->opclip = Sound("Accept", *object, "sounds/accept");
  controller->nopclip = Sound("Refusal", *object, "sounds/refusal");
  return controller;
}

engine::GameObject* AddGuiRoot() {
  engine::GameObject* gui = engine::GameObject::Create(LevelState::kGuiName);
  gui->SetTag(LevelState::kGuiName);
  gui->AddComponent<engine::Canvas>();
  gui->AddComponent<engine::GraphicRaycaster>();
  return gui;
}

LoadingCanvas AddLoadingCanvas(const std::string& name, int sortingOrder, bool backdrop, float top) {
  using ui::At;
  engine::GameObject* root = engine::GameObject::Create(name);
  LoadingCanvas loading;
  loading.canvas = root->AddComponent<engine::Canvas>();
  loading.canvas->sortingOrder = sortingOrder;
  if (backdrop) ui::Plain("Backdrop", *root, ui::Stretch(), kLoadingBackdrop);
  ui::TitleLabel("Title", *root, At({0.5f, 0.5f}, {0, top}, {400, 40}), "Loading", kLoadingTitleSize);
  // The bar hangs 40 units below the title: with `top` at 60 it is centred at 20. Only its fill is
  // handed back, as the part that shows progress.
  loading.bar =
      ui::Bar("Progress", *root, At({0.5f, 0.5f}, {0, top - 40}, kLoadingBarSize), "GUI/none", kLoadingBarColor).fill;
  // The canvas component is switched off, not its object, so showing it means setting `enabled`
  // again.
  loading.canvas->enabled = false;
  return loading;
}

void AddFpsText(engine::GameObject& gui) {
  constexpr int kFpsSize = 14;
  constexpr float kMargin = 10;
  engine::Text* text = ui::Label("FpsText", gui, ui::At({0, 0}, {kMargin, 6}, {130, kFpsHeight}), "", kFpsSize);
  text->alignment = engine::TextAnchor::MiddleLeft;
  text->wrap = false;
  // Over whatever the scene shows at that corner.
  text->outlineColor = ui::kOutline;
  text->outlineWidth = 1;
  // The label starts out as the setting stands while the screen is being built.
  text->enabled = InfoFpsText::Shown();
  text->gameObject().AddComponent<InfoFpsText>()->text = text;
}

void AddBackgroundMusic() {
  engine::GameObject* music = engine::GameObject::Create("BackGroundMusic");
  music->AddComponent<engine::AudioSource>()->loop = true;
  // The clip goes to BackGroundMusic, not to the AudioSource, which is only told to loop here.
  music->AddComponent<BackGroundMusic>()->backMusic = engine::AudioClip::Load("sounds/music");
}

}  // namespace orbwander::content
