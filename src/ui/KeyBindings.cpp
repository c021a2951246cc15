/*
 * Keeps the list of actions with their keys and pad buttons, reads it from and writes it to a TOML
 * file, and rebinds single actions. Every load starts from the defaults, and the file then
 * replaces the lists it names validly, so a missing or bad entry costs only itself. Load, the two
 * Bind methods and ResetToDefaults finish with Changed, which hands the rolling keys to the input
 * system's axes. Writing to disk is separate: Save needs the path that Load remembered.
 */
#include "ui/KeyBindings.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/MoveAside.h"
#include "engine/platform/RegularFile.h"
#include "engine/platform/TomlNesting.h"
#include "engine/scene/GameObject.h"
#include "ui/ActionKeys.h"

#include <toml++/toml.h>

namespace orbwander {
namespace {

using engine::KeyCode;
using engine::PadButton;
using K = ActionKeys;

// Contexts are bit flags. Two actions compete for a key only when their masks share a bit, which
// is what Rebind tests.
constexpr unsigned kEverywhere = kPlaying | kEditing | kMenus;
// The camera turns and zooms, and the game pauses and resumes, while editing too.
constexpr unsigned kInLevel = kPlaying | kEditing;
constexpr std::string_view kPadTable = "pad";
constexpr int kMaxNesting = 4;

template <typename T>
void Remove(std::vector<T>& list, T value) {
  list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

template <typename T>
bool Contains(const std::vector<T>& list, T value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// `list` of the action and the list of every other action of `bindings` in the same place:
// gives the action `value` alone, and the one that had it the action's old first value.
template <typename T>
std::string_view Rebind(std::vector<ActionBinding>& bindings, ActionBinding& bound, std::vector<T> ActionBinding::*list,
                        T value) {
  // Only the first old value can pass to another action. The rest of the list is dropped when the
  // action is left with the new value alone.
  const std::vector<T> old = bound.*list;
  std::string_view swapped;
  for (ActionBinding& other : bindings) {
    // Actions that are never active together may share a key, so Up can both roll forward and
    // select a tile, and binding one leaves the other alone.
    if (&other == &bound || (other.contexts & bound.contexts) == 0) continue;
    std::vector<T>& theirs = other.*list;
    const auto at = std::find(theirs.begin(), theirs.end(), value);
    if (at == theirs.end()) continue;
    // The old value is handed over only if there is one, it differs from the new one and the other
    // action lacks it; otherwise that action just loses the key and may end up with none. From the
    // defaults, giving D to kZoomIn turns D into PageUp for both kRollRight and kLower.
    if (!old.empty() && old.front() != value && !Contains(theirs, old.front())) {
      *at = old.front();
    } else {
      theirs.erase(at);
    }
    // With several holders, the last one in the list is the one reported.
    swapped = other.action;
  }
  bound.*list = {value};
  return swapped;
}

std::string LineOf(const toml::node& node) { return "line " + std::to_string(node.source().begin.line); }

// The names in a TOML array of strings, each turned by `parse`; none (and logged) when the
// value is not such an array or one name is unknown.
template <typename T, typename Parse>
std::optional<std::vector<T>> NamesList(const toml::node& node, std::string_view source, std::string_view what,
                                        Parse parse) {
  const toml::array* array = node.as_array();
  if (!array) {
    engine::Log::Warning("keys " + std::string(source) + " " + LineOf(node) + ": '" + std::string(what) +
                         "' is not a list of names like [\"W\"]; keeping its default");
    return std::nullopt;
  }
  // An empty array comes back as an empty list, meaning no key at all, whereas nullopt makes the
  // caller keep the default.
  std::vector<T> out;
  for (const toml::node& item : *array) {
    const auto* name = item.as_string();
    // An item that is not a string takes the same path as an unknown name, so one bad item rejects
    // the whole list.
    const std::optional<T> parsed = name ? parse(name->get()) : std::nullopt;
    if (!parsed) {
      const std::string shown = name ? "'" + engine::Log::Excerpt(name->get()) + "'" : std::string("a value");
      engine::Log::Warning("keys " + std::string(source) + " " + LineOf(item) + ": " + shown + " for '" +
                           std::string(what) + "' is no key the game knows; keeping its default");
      return std::nullopt;
    }
    // A repeated name is kept once, at its first place.
    if (!Contains(out, *parsed)) out.push_back(*parsed);
  }
  return out;
}

std::optional<KeyCode> KeyNamed(std::string_view name) {
  // An unknown name gives an empty optional, which equals neither F6 nor F7 and is returned as it
  // is.
  const std::optional<KeyCode> key = engine::KeyFromName(name);
  // F6 and F7 are the engine's own switches: the game never sees them.
  if (key == KeyCode::F6 || key == KeyCode::F7) return std::nullopt;
  return key;
}

// Writes the array form that NamesList reads back; an empty list becomes [].
template <typename T, typename Name>
std::string ListText(const std::vector<T>& list, Name name) {
  std::string out = "[";
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0) out += ", ";
    out += "\"" + std::string(name(list[i])) + "\"";
  }
  return out + "]";
}

// Moving the file away keeps its content from being overwritten, because the next Save writes to
// the same path. If the move fails, the file stays where it was and only the log tells.
void KeepAside(const std::filesystem::path& file, const std::string& why) {
  const std::string reason = engine::Log::Excerpt(why, 400);
  const engine::MoveAsideResult moved = engine::MoveAside(file, KeyBindings::kCorruptSuffix);
  if (!moved) {
    engine::Log::Error("keys: " + file.string() + " cannot be read (" + reason + ") nor kept aside (" + moved.error +
                       "); using the default keys");
  } else {
    engine::Log::Error("keys: " + file.string() + " cannot be read (" + reason + "); kept as " + moved.target.string() +
                       ", using the default keys");
  }
}

}  // namespace

// Built once, on first use, and copied into actions_, so rebinding never alters the defaults. The
// list also fixes which actions exist, since loading adds none, and the order in which ToText
// writes them.
const std::vector<ActionBinding>& KeyBindings::Defaults() {
  // The rolling actions drive the engine's "Horizontal"/"Vertical" axes, which also follow the
  // left stick and the d-pad; their pad lists stay empty here.
  static const std::vector<ActionBinding> defaults{
      {K::kRollForward, {KeyCode::UpArrow, KeyCode::W}, {}, kPlaying},
      {K::kRollBack, {KeyCode::DownArrow, KeyCode::S}, {}, kPlaying},
      {K::kRollLeft, {KeyCode::LeftArrow, KeyCode::A}, {}, kPlaying},
      {K::kRollRight, {KeyCode::RightArrow, KeyCode::D}, {}, kPlaying},
      {K::kCameraLeft, {KeyCode::Q}, {}, kInLevel},
      {K::kCameraRight, {KeyCode::E}, {}, kInLevel},
      {K::kZoomIn, {KeyCode::PageUp}, {}, kInLevel},
      {K::kZoomOut, {KeyCode::PageDown}, {}, kInLevel},
      {K::kPause, {KeyCode::P}, {PadButton::Start}, kInLevel},
      {K::kRaise, {KeyCode::U}, {PadButton::X}, kEditing},
      {K::kLower, {KeyCode::D}, {PadButton::Y}, kEditing},
      {K::kSmooth, {KeyCode::L}, {PadButton::RightShoulder}, kEditing},
      {K::kSelectForward, {KeyCode::UpArrow}, {PadButton::DpUp}, kEditing},
      {K::kSelectBack, {KeyCode::DownArrow}, {PadButton::DpDown}, kEditing},
      {K::kSelectLeft, {KeyCode::LeftArrow}, {PadButton::DpLeft}, kEditing},
      {K::kSelectRight, {KeyCode::RightArrow}, {PadButton::DpRight}, kEditing},
      {K::kRestart, {KeyCode::R}, {PadButton::Back}, kInLevel},
      {K::kScreenshot, {KeyCode::F12}, {}, kEverywhere},
      {K::kFullscreen, {KeyCode::F11}, {}, kEverywhere},
      {K::kShowFps, {KeyCode::F3}, {}, kEverywhere},
      {K::kGuide, {KeyCode::G}, {PadButton::LeftShoulder}, kInLevel},
      // The pause panel's buttons take confirm and back while the editor is open; Escape also
      // pauses a level that is being played.
      {K::kConfirm, {KeyCode::Return}, {PadButton::A}, kMenus | kEditing},
      {K::kBack, {KeyCode::Escape}, {PadButton::B}, kEverywhere},
      {K::kMenuLeft, {KeyCode::LeftArrow}, {PadButton::DpLeft}, kMenus},
      {K::kMenuRight, {KeyCode::RightArrow}, {PadButton::DpRight}, kMenus},
      {K::kMenuUp, {KeyCode::UpArrow}, {PadButton::DpUp}, kMenus},
      {K::kMenuDown, {KeyCode::DownArrow}, {PadButton::DpDown}, kMenus},
  };
  return defaults;
}

// Loading, saving and BindPadButton all ask this, so a pad entry for a rolling action is neither
// accepted nor written.
bool TakesPadButtons(std::string_view action) {
  return action != K::kRollForward && action != K::kRollBack && action != K::kRollLeft && action != K::kRollRight;
}

// Without a world Changed returns at once, so the bindings can be loaded, edited and saved with no
// input system present.
KeyBindings::KeyBindings() : actions_(Defaults()) {}

// The axes are not set here; the bindings reach the input system with the first Load, binding or
// reset.
KeyBindings::KeyBindings(engine::World& world) : world_(&world), actions_(Defaults()) {}

std::filesystem::path KeyBindings::PathBeside(const std::filesystem::path& configFile) {
  // A bare file name has an empty parent path, which makes the result relative to the working
  // directory.
  return configFile.parent_path() / kFileName;
}

const ActionBinding* KeyBindings::Find(std::string_view action) const {
  const auto found =
      std::find_if(actions_.begin(), actions_.end(), [&](const ActionBinding& b) { return b.action == action; });
  return found == actions_.end() ? nullptr : &*found;
}

// The cast is valid because actions_ is not const in a non-const object. The pointer leads into
// that vector, so it must not be kept across a Load or a reset.
ActionBinding* KeyBindings::FindMutable(std::string_view action) {
  return const_cast<ActionBinding*>(std::as_const(*this).Find(action));
}

void KeyBindings::Load(const std::filesystem::path& file) {
  // Remembered before reading, so Save can create a file that is missing or replace one that was
  // moved aside.
  path_ = file;
  actions_ = Defaults();
  engine::FileReadResult read = engine::ReadRegularFile(file, kMaxFileBytes);
  // No file is the normal case for a player who never changed a key: the defaults stand and
  // nothing is logged.
  if (read.status == engine::FileReadResult::Status::Missing) {
    Changed();
    return;
  }
  if (!read) {
    KeepAside(file, read.error);
  } else if (!LoadFromText(read.bytes, file.string())) {
    KeepAside(file, "it is not a bindings file");
  }
  Changed();
}

bool KeyBindings::LoadFromText(std::string_view text, std::string_view source) {
  // Reset before anything can fail, so a false result leaves exactly the defaults. The axes are
  // not updated here; Load calls Changed afterwards.
  actions_ = Defaults();
  // Measured before parsing, so text nested deeper than 4 levels is refused without the parser
  // having to descend into it.
  if (const engine::TomlNesting nesting = engine::TomlNesting::Of(text, kMaxNesting); nesting.depth > kMaxNesting) {
    engine::Log::Error("keys " + std::string(source) + " line " + std::to_string(nesting.line) +
                       ": nests deeper than a bindings file does");
    return false;
  }
  toml::table table;
  try {
    table = toml::parse(text, source);
  } catch (const toml::parse_error& error) {
    engine::Log::Error("keys " + std::string(source) + " line " + std::to_string(error.source().begin.line) + ": " +
                       engine::Log::Excerpt(error.description(), 200));
    return false;
  }
  for (const auto& [key, node] : table) {
    const std::string_view name = key.str();
    // Only a table is read as the pad section; a plain value under that name is looked up as an
    // action like any other key.
    if (name == kPadTable && node.is_table()) {
      for (const auto& [padKey, padNode] : *node.as_table()) {
        ActionBinding* binding = FindMutable(padKey.str());
        if (!binding || !TakesPadButtons(padKey.str())) {
          engine::Log::Warning("keys " + std::string(source) + " " + LineOf(padNode) + ": 'pad." +
                               engine::Log::Excerpt(padKey.str()) + "' is no action with pad buttons; ignored");
          continue;
        }
        if (auto pads =
                NamesList<PadButton>(padNode, source, "pad." + std::string(padKey.str()), engine::PadButtonFromName)) {
          binding->pads = std::move(*pads);
        }
      }
      continue;
    }
    ActionBinding* binding = FindMutable(name);
    if (!binding) {
      engine::Log::Warning("keys " + std::string(source) + " " + LineOf(node) + ": '" + engine::Log::Excerpt(name) +
                           "' is no action; ignored");
      continue;
    }
    // The list is taken as written: a key that another action also has is not swapped away, as
    // BindKey would do.
    if (auto keys = NamesList<KeyCode>(node, source, name, KeyNamed)) binding->keys = std::move(*keys);
  }
  return true;
}

std::string KeyBindings::ToText() const {
  std::string out =
      "# orbwander's keys: each action = the keys that do it, named as docs/controls.md names them.\n"
      "# An empty list leaves the action without a key; [pad] lists gamepad buttons the same way.\n";
  for (const ActionBinding& b : actions_)
    out += std::string(b.action) + " = " + ListText(b.keys, engine::KeyName) + "\n";
  // The pad table has to come last, because in TOML every entry after a table header belongs to
  // that table.
  out += "\n[" + std::string(kPadTable) + "]\n";
  for (const ActionBinding& b : actions_) {
    if (TakesPadButtons(b.action))
      out += std::string(b.action) + " = " + ListText(b.pads, engine::PadButtonName) + "\n";
  }
  return out;
}

bool KeyBindings::Save() const {
  // The path is empty until Load has been called, and then there is nowhere to write.
  if (path_.empty()) return false;
  std::error_code error;
  std::filesystem::create_directories(path_.parent_path(), error);  // a failure shows in the write's error
  const engine::FileWriteResult written = engine::WriteFileAtomically(path_, ToText());
  if (!written) engine::Log::Error("keys: " + written.error + "; the changed keys last until the game ends");
  return written.ok;
}

// Takes effect at once but is not written to disk until Save. An empty result means that no other
// action was affected, or that the action is unknown or the key is None.
std::string_view KeyBindings::BindKey(std::string_view action, KeyCode key) {
  ActionBinding* bound = FindMutable(action);
  if (!bound || key == KeyCode::None) return {};
  const std::string_view swapped = Rebind(actions_, *bound, &ActionBinding::keys, key);
  Changed();
  return swapped;
}

std::string_view KeyBindings::BindPadButton(std::string_view action, PadButton button) {
  ActionBinding* bound = FindMutable(action);
  // The rolling actions are refused here, since their pad input comes from the axes and not from a
  // list.
  if (!bound || !TakesPadButtons(action)) return {};
  const std::string_view swapped = Rebind(actions_, *bound, &ActionBinding::pads, button);
  Changed();
  return swapped;
}

void KeyBindings::ResetToDefaults() {
  actions_ = Defaults();
  Changed();
}

void KeyBindings::SuspendWhileShown(engine::GameObject* panel) { suspender_ = panel; }

// Worked out from the panel at each call, so closing it ends the suspension without a further
// call. With no panel set the answer is false.
bool KeyBindings::Suspended() const {
  const engine::GameObject* panel = suspender_.get();
  return panel && panel->activeInHierarchy();
}

// Has to follow every change of actions_, or the axes would go on using the old rolling keys.
void KeyBindings::Changed() {
  if (!world_) return;
  const auto keys = [this](std::string_view action) {
    const ActionBinding* b = Find(action);
    return b ? b->keys : std::vector<KeyCode>{};
  };
  auto& input = world_->GetSubsystem<engine::InputSystem>();
  // Left goes before right and back before forward; exchanging a pair would reverse the steering.
  // An empty list leaves that direction without a key.
  input.SetAxisKeys("Horizontal", keys(K::kRollLeft), keys(K::kRollRight));
  input.SetAxisKeys("Vertical", keys(K::kRollBack), keys(K::kRollForward));
}

}  // namespace orbwander
