#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Subsystem.h"
#include "engine/input/Gamepad.h"
#include "engine/input/KeyCode.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace orbwander {

// Where an action is used. Two actions whose places overlap cannot share a key: it would do
// both at once. Actions of different places may (D rolls right while playing and lowers a
// tile while editing).
enum KeyContext : unsigned { kPlaying = 1u, kEditing = 2u, kMenus = 4u };

struct ActionBinding {
  std::string_view action;
  std::vector<engine::KeyCode> keys;
  std::vector<engine::PadButton> pads;
  unsigned contexts = 0;
};

// The player's keys and pad buttons for each named action: the defaults, changed by
// keys.toml and by the controls panel. One set per world, kept as a subsystem so whatever
// asks for a key (ActionKeys) finds the session's own bindings.
class KeyBindings : public engine::Subsystem {
 public:
  static constexpr std::string_view kFileName = "keys.toml";
  static constexpr const char* kCorruptSuffix = ".corrupt";
  // Twenty-odd short lines; anything much larger is not a bindings file.
  static constexpr std::size_t kMaxFileBytes = 64 * 1024;

  KeyBindings();
  explicit KeyBindings(engine::World& world);

  static const std::vector<ActionBinding>& Defaults();
  // keys.toml in the folder of the configuration file in use.
  static std::filesystem::path PathBeside(const std::filesystem::path& configFile);

  const std::vector<ActionBinding>& actions() const { return actions_; }
  const ActionBinding* Find(std::string_view action) const;
  const std::filesystem::path& path() const { return path_; }

  // Reads `file`, which later changes are saved to. A missing file is the defaults; one that
  // cannot be read or parsed is kept aside (numbered `.corrupt`) and the defaults used.
  void Load(const std::filesystem::path& file);
  // The same from text: false when it does not parse (the defaults are then kept). A binding
  // naming no known key or button is logged with its line and that action keeps its default.
  bool LoadFromText(std::string_view text, std::string_view source);
  std::string ToText() const;
  // Writes the file Load named, all at once; false (logged) when there is none or it fails.
  bool Save() const;

  // `key` becomes the action's only key. Another action sharing a context that had the key
  // takes the action's old first key in its place, so no key does two things at once and
  // none is silently lost. Answers the action swapped with (empty when none).
  std::string_view BindKey(std::string_view action, engine::KeyCode key);
  std::string_view BindPadButton(std::string_view action, engine::PadButton button);
  void ResetToDefaults();

  // While `panel` is shown (the controls panel waiting for a key), no action is pressed: the
  // key the player gives it must not also pause, restart or edit.
  void SuspendWhileShown(engine::GameObject* panel);
  bool Suspended() const;

 private:
  ActionBinding* FindMutable(std::string_view action);
  void Changed();

  engine::World* world_ = nullptr;
  std::vector<ActionBinding> actions_;
  std::filesystem::path path_;
  engine::Ref<engine::GameObject> suspender_;
};

// Whether the action's pad buttons can be changed: the rolling actions follow the left stick
// and the d-pad through the engine's axes instead.
bool TakesPadButtons(std::string_view action);

}  // namespace orbwander
