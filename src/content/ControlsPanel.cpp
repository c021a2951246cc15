/*
 * Lets the player give actions new keys from a two-column list, and builds the widgets for it.
 * Open hides the covers and shows the panel; after that a frame goes either to Navigate, which
 * moves the focus, or, once Choose has set waiting_, to Capture, which hands the pressed key or
 * pad button to KeyBindings and saves. Clicks enter through Choose, ResetToDefaults and Close, the
 * same methods that Navigate calls. focus_ and waiting_ index rows, and focus_ has two more values
 * past the last row for the buttons. Refresh paints rows and buttons from that state.
 */
#include "content/ControlsPanel.h"

#include <algorithm>
#include <array>
#include <utility>

#include "content/UiBuilder.h"
#include "core/NameManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/ActionKeys.h"
#include "ui/KeyBindings.h"
#include "ui/KeyWords.h"

namespace orbwander::content {
namespace {

using engine::KeyCode;
using engine::PadButton;
using engine::Vector2;
using engine::Vector4;
using K = ActionKeys;

// Canvas units. It must fit a portrait phone (about 520 units across) and an ultra-wide
// monitor (about 400 high), beside the frame rate at the bottom left.
constexpr Vector2 kPanelSize{500, 350};
constexpr float kPadding = 16;  // clear of the plate's rim
// Eight rows end 66 + 7 * 28 + 26 = 288 below the plate's top. The buttons reach 16 + 36 = 52
// above its bottom, which is 298 from the top, so 10 units stay free between them.
constexpr float kRowsTop = 66;
// Two columns and the paddings take 2 * 229 + 2 * 16 = 490 of the plate's 500, leaving a gap of 10
// in the middle.
constexpr Vector2 kRowSize{229, 26};
constexpr float kRowStep = 28;
constexpr float kNameWidth = 96;
// With 8 units clear at either end, 96 + 117 + 16 = 229 is the whole row: widening one text takes
// from the other.
constexpr float kKeysWidth = 117;
constexpr int kRowTextSize = 12;
constexpr int kTitleSize = 24;
constexpr int kStatusSize = 13;
constexpr Vector2 kResetButton{200, 36};
constexpr Vector2 kBackButton{140, 36};
// Unseen: it only keeps the pointer off the scene and the screens under the panel.
constexpr Vector4 kBackdrop{0, 0, 0, 0};
constexpr Vector4 kRow{0.14f, 0.17f, 0.25f, 1};
constexpr Vector4 kRowFocus{0.22f, 0.32f, 0.52f, 1};
constexpr Vector4 kRowWaiting{0.45f, 0.28f, 0.08f, 1};
constexpr Vector4 kButton{1, 1, 1, 1};
constexpr Vector4 kButtonFocus{1, 0.86f, 0.45f, 1};
constexpr const char* kHowTo = "Choose an action, then press its new key or pad button.";

// The focus runs over the rows, then "Reset to defaults" and "Back".
constexpr std::size_t kReset = 16;
// Both values follow the last row index, 15, so they must change with the length of Actions().
// K::kBack is something else: the name of an action.
constexpr std::size_t kBack = 17;

// Looked up in the current world at each call, so the panel keeps no pointer to the subsystem.
KeyBindings& Bindings() { return engine::World::Current().GetSubsystem<KeyBindings>(); }

// The panel reads its own keys while every other reader of the actions is held off.
bool Pressed(std::string_view action) {
  const auto keys = K::KeysFor(action);
  const auto pads = K::PadButtonsFor(action);
  return std::any_of(keys.begin(), keys.end(), engine::Input::GetKeyDown) ||
         std::any_of(pads.begin(), pads.end(), engine::Input::GetPadButtonDown);
}

// What a pad does for the action besides its buttons.
std::string_view PadAxisText(std::string_view action) {
  // Capture turns pad buttons down by this same test, so the row's text and the refusal agree.
  if (!TakesPadButtons(action)) return "L stick";
  if (action == K::kCameraLeft || action == K::kCameraRight) return "R stick";
  if (action == K::kZoomIn) return "RT";
  if (action == K::kZoomOut) return "LT";
  return "";
}

}  // namespace

const std::vector<std::string_view>& ControlsPanel::Actions() {
  // A place in this list is the row's index throughout: 0 to 7 fill the left column, 8 to 15 the
  // right. Navigate's steps between columns need both of them full.
  static const std::vector<std::string_view> actions{K::kRollForward, K::kRollBack,    K::kRollLeft,   K::kRollRight,
                                                     K::kCameraLeft,  K::kCameraRight, K::kZoomIn,     K::kZoomOut,
                                                     K::kPause,       K::kRaise,       K::kLower,      K::kSmooth,
                                                     K::kRestart,     K::kScreenshot,  K::kFullscreen, K::kShowFps};
  return actions;
}

std::string_view ControlsPanel::Title(std::string_view action) {
  // Ten of these actions have no row; they are here so that Capture can also name one of them if
  // BindKey reports it as swapped. The array's size must match the entries, as a larger one would
  // end in empty pairs.
  static const std::array<std::pair<std::string_view, std::string_view>, 26> titles{{
      {K::kRollForward, "Roll forward"},
      {K::kRollBack, "Roll back"},
      {K::kRollLeft, "Roll left"},
      {K::kRollRight, "Roll right"},
      {K::kCameraLeft, "Camera left"},
      {K::kCameraRight, "Camera right"},
      {K::kZoomIn, "Zoom in"},
      {K::kZoomOut, "Zoom out"},
      {K::kPause, "Pause"},
      {K::kRaise, "Raise tile"},
      {K::kLower, "Lower tile"},
      {K::kSmooth, "Smooth tile"},
      {K::kRestart, "Restart"},
      {K::kScreenshot, "Screenshot"},
      {K::kFullscreen, "Full screen"},
      {K::kShowFps, "Show FPS"},
      {K::kSelectForward, "Tile forward"},
      {K::kSelectBack, "Tile back"},
      {K::kSelectLeft, "Tile left"},
      {K::kSelectRight, "Tile right"},
      {K::kConfirm, "Confirm"},
      {K::kBack, "Back"},
      {K::kMenuLeft, "Menu left"},
      {K::kMenuRight, "Menu right"},
      {K::kMenuUp, "Menu up"},
      {K::kMenuDown, "Menu down"},
  }};
  for (const auto& [name, title] : titles) {
    if (name == action) return title;
  }
  // An unlisted action serves as its own title; this view points into the caller's text and is
  // valid only as long as that is.
  return action;
}

std::string ControlsPanel::KeysText(std::string_view action) {
  const std::string keys = KeysWord(action);
  std::string pad;
  for (const PadButton button : K::PadButtonsFor(action)) {
    if (!pad.empty()) pad += ", ";
    pad += PadWord(button);
  }
  const std::string_view axis = PadAxisText(action);
  if (!axis.empty()) pad = pad.empty() ? std::string(axis) : pad + ", " + std::string(axis);
  // The two escaped bytes are the middle dot in UTF-8, and it appears only when there is a pad
  // part to set apart.
  return pad.empty() ? keys : keys + " \xC2\xB7 " + pad;
}

void ControlsPanel::Open() {
  hidden_.clear();
  for (const engine::Ref<engine::GameObject>& cover : covers) {
    // Only covers that are active now are noted, so Close does not bring up one that was already
    // hidden before the panel opened.
    if (engine::GameObject* object = cover.get(); object && object->activeSelf()) {
      object->SetActive(false);
      hidden_.push_back(cover);
    }
  }
  gameObject().SetActive(true);
  // Close makes no call to match this one; it only hides the object passed here.
  Bindings().SuspendWhileShown(&gameObject());
  focus_ = 0;
  waiting_.reset();
  Refresh();
  Tell(kHowTo);
}

void ControlsPanel::Close() {
  waiting_.reset();
  gameObject().SetActive(false);
  for (const engine::Ref<engine::GameObject>& object : hidden_) {
    // A cover may have been destroyed while the panel was up, hence the check.
    if (engine::GameObject* o = object.get()) o->SetActive(true);
  }
  hidden_.clear();
}

void ControlsPanel::Choose(std::size_t index) {
  if (index >= rows.size()) return;
  focus_ = index;
  // Choosing another row while one is waiting simply moves the wait there, and clearing armed_
  // makes Capture sit out a frame again.
  waiting_ = index;
  armed_ = false;
  Refresh();
  Tell("Press a key or pad button for " + std::string(Title(rows[index].action)) + " (Esc cancels).");
}

void ControlsPanel::ResetToDefaults() {
  KeyBindings& bindings = Bindings();
  bindings.ResetToDefaults();
  waiting_.reset();
  // Having no path to save to does not count as a failure. When saving does fail, the bindings
  // still stay changed in memory.
  const bool saved = bindings.Save() || bindings.path().empty();
  Refresh();
  Tell(saved ? "Every action has its default keys again." : "The default keys are back, but could not be saved.");
}

void ControlsPanel::OnFrame() {
  // Only one of the two runs in a frame, so while a row waits, an arrow key becomes its new key
  // instead of moving the focus.
  if (waiting_) {
    Capture();
  } else {
    Navigate();
  }
}

void ControlsPanel::Navigate() {
  const std::size_t perColumn = kRowsPerColumn;
  const bool onButton = focus_ >= rows.size();
  std::size_t next = focus_;
  if (Pressed(K::kMenuUp)) {
    // Up from a button returns to the bottom of the column above it: "Reset to defaults" to row 7,
    // "Back" to row 15. A top row stays where it is.
    if (onButton)
      next = focus_ == kReset ? perColumn - 1 : rows.size() - 1;
    else if (focus_ % perColumn > 0)
      next = focus_ - 1;
  } else if (Pressed(K::kMenuDown)) {
    // Row 3 goes to 4, but 7 and 15 end their columns and go to "Reset to defaults" and "Back".
    if (!onButton) next = focus_ % perColumn + 1 < perColumn ? focus_ + 1 : (focus_ < perColumn ? kReset : kBack);
  } else if (Pressed(K::kMenuLeft) || Pressed(K::kMenuRight)) {
    // With two columns and two buttons, left and right are the same step: row 3 goes to 11 and row
    // 11 to 3.
    if (onButton)
      next = focus_ == kReset ? kBack : kReset;
    else
      next = focus_ < perColumn ? focus_ + perColumn : focus_ - perColumn;
  } else if (Pressed(K::kConfirm)) {
    if (focus_ == kReset)
      ResetToDefaults();
    else if (focus_ == kBack)
      Close();
    else
      Choose(focus_);
    return;
  } else if (Pressed(K::kBack)) {
    Close();
    return;
  }
  if (next != focus_) {
    focus_ = next;
    Refresh();
  }
}

void ControlsPanel::Capture() {
  // The first frame after Choose reads nothing, so the key or button that picked the row is not
  // taken as its binding.
  if (!armed_) {
    armed_ = true;
    return;
  }
  const std::string_view action = rows[*waiting_].action;
  const std::string title(Title(action));
  const auto cancel = [&] {
    waiting_.reset();
    Refresh();
    Tell(title + " keeps its keys.");
  };
  // Checked before any binding, so Back's keys and Start cannot be assigned here. Back's pad
  // buttons are not checked and can be.
  const auto keys = K::KeysFor(K::kBack);
  if (std::any_of(keys.begin(), keys.end(), engine::Input::GetKeyDown) ||
      engine::Input::GetPadButtonDown(PadButton::Start)) {
    cancel();
    return;
  }
  KeyBindings& bindings = Bindings();
  std::string_view swapped;
  std::string given;
  // If a key and a pad button go down in the same frame, the key wins.
  if (const std::optional<KeyCode> key = engine::Input::firstKeyDown()) {
    swapped = bindings.BindKey(action, *key);
    given = KeyWord(*key);
  } else if (const std::optional<PadButton> button = engine::Input::firstPadButtonDown()) {
    // Returns with waiting_ still set, so the player can press a key straight away.
    if (!TakesPadButtons(action)) {
      Tell(title + " follows the left stick and the d-pad; press a key.");
      return;
    }
    swapped = bindings.BindPadButton(action, *button);
    given = std::string(PadWord(*button));
  } else {
    return;
  }
  waiting_.reset();
  const bool saved = bindings.Save() || bindings.path().empty();
  Refresh();
  std::string line = title + ": " + given + ".";
  // KeysText is read after the binding, so it shows what the swapped action holds now.
  if (!swapped.empty()) line += " " + std::string(Title(swapped)) + " takes " + KeysText(swapped) + ".";
  if (!saved) line += " Not saved: see the log.";
  Tell(line);
}

void ControlsPanel::Refresh() {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (engine::Text* keys = rows[i].keys.get()) {
      const std::string text = KeysText(rows[i].action);
      if (keys->text != text) keys->text = text;
    }
    if (engine::Image* back = rows[i].back.get()) {
      // The waiting colour wins over the focus colour, since Choose sets both to the same row. An
      // empty waiting_ equals no index.
      back->color = waiting_ == i ? kRowWaiting : (focus_ == i ? kRowFocus : kRow);
    }
  }
  if (engine::Image* reset = resetButton.get()) reset->color = focus_ == kReset ? kButtonFocus : kButton;
  if (engine::Image* back = backButton.get()) back->color = focus_ == kBack ? kButtonFocus : kButton;
}

void ControlsPanel::Tell(const std::string& line) {
  if (engine::Text* text = status.get(); text && text->text != line) text->text = line;
}

ControlsPanel* BuildControlsPanel(engine::GameObject& gui) {
  using ui::At;
  engine::Image* backdrop = ui::Plain(std::string(NameManager::controlsGUI), gui, ui::Stretch(), kBackdrop);
  engine::GameObject& root = backdrop->gameObject();
  auto* panel = root.AddComponent<ControlsPanel>();
  // The callbacks hold this reference rather than the bare pointer, so a click after the panel is
  // gone does nothing.
  const engine::Ref<ControlsPanel> bound(panel);

  engine::GameObject* plate = ui::Panel("ControlsPlate", root, At({0.5f, 0.5f}, {0, 0}, kPanelSize));
  const float inner = kPanelSize.x - 2 * kPadding;
  ui::Label("Title", *plate, At({0.5f, 1}, {0, -8}, {inner, 30}), "Controls", kTitleSize);
  panel->status = ui::Label("Status", *plate, At({0.5f, 1}, {0, -40}, {inner, 20}), kHowTo, kStatusSize);
  panel->status->wrap = false;

  const auto& actions = ControlsPanel::Actions();
  for (std::size_t i = 0; i < actions.size(); ++i) {
    // The right column starts at 500 - 16 - 229 = 255.
    const float x = i < ControlsPanel::kRowsPerColumn ? kPadding : kPanelSize.x - kPadding - kRowSize.x;
    // Negative because the offsets run down from the plate's top: row 9 is second in its column,
    // at -66 - 28 = -94.
    const float y = -kRowsTop - static_cast<float>(i % ControlsPanel::kRowsPerColumn) * kRowStep;
    const std::string name(actions[i]);
    engine::Image* back = ui::Plain(name, *plate, At({0, 1}, {x, y}, kRowSize), kRow);
    // At() pins the pivot to the anchor, so the row hangs from its top-left corner there.
    auto* button = back->gameObject().AddComponent<engine::Button>();
    button->onClick.AddListener([bound, i] {
      if (ControlsPanel* p = bound.get()) p->Choose(i);
    });
    engine::Text* title = ui::Label("Action", back->gameObject(), At({0, 0.5f}, {8, 0}, {kNameWidth, kRowSize.y}),
                                    std::string(ControlsPanel::Title(actions[i])), kRowTextSize);
    title->alignment = engine::TextAnchor::MiddleLeft;
    title->wrap = false;
    engine::Text* keys =
        ui::Label("Keys", back->gameObject(), At({1, 0.5f}, {-8, 0}, {kKeysWidth, kRowSize.y}), "", kRowTextSize);
    keys->alignment = engine::TextAnchor::MiddleRight;
    keys->wrap = false;
    // Must be added in the order of i, because the click callback above passes i to Choose as the
    // index into rows.
    panel->rows.push_back({actions[i], back, keys});
  }

  const auto call = [bound](void (ControlsPanel::*operation)()) {
    return [bound, operation] {
      if (ControlsPanel* p = bound.get()) (p->*operation)();
    };
  };
  engine::Button* reset = ui::TextButton("ResetKeys", *plate, At({0, 0}, {kPadding + 20, kPadding}, kResetButton),
                                         "Reset to defaults", call(&ControlsPanel::ResetToDefaults));
  engine::Button* back = ui::TextButton("ControlsBack", *plate, At({1, 0}, {-kPadding - 20, kPadding}, kBackButton),
                                        "Back", call(&ControlsPanel::Close));
  panel->resetButton = reset->GetComponent<engine::Image>();
  panel->backButton = back->GetComponent<engine::Image>();
  // Fills in the key texts, created empty above, and the colours; it needs the rows and both
  // button images in place.
  panel->Refresh();
  root.SetActive(false);
  return panel;
}

}  // namespace orbwander::content
