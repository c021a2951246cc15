#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace orbwander::content {

// The controls panel: every action with its keys and pad buttons. The player picks one (a
// click, or the arrows / d-pad and Return / A) and presses its new key or pad button; the
// change is saved to keys.toml at once. Escape (or the pad's Start) gives up waiting; "Back"
// (Escape, B) leaves the panel and shows again what it stood in for.
class ControlsPanel : public engine::Component {
 public:
  struct Row {
    std::string_view action;
    engine::Ref<engine::Image> back;
    engine::Ref<engine::Text> keys;
  };
  std::vector<Row> rows;
  engine::Ref<engine::Image> resetButton;
  engine::Ref<engine::Image> backButton;
  engine::Ref<engine::Text> status;
  // Hidden while the panel shows (the title's menu; the pause panel and the HUD).
  std::vector<engine::Ref<engine::GameObject>> covers;

  // The actions the panel lists, in its order: two columns of kRowsPerColumn.
  static const std::vector<std::string_view>& Actions();
  static constexpr std::size_t kRowsPerColumn = 8;
  // "Roll forward".
  static std::string_view Title(std::string_view action);
  // "Up, W · L stick": the keys, then the pad buttons or the stick that does it.
  static std::string KeysText(std::string_view action);

  void Open();
  void Close();
  // Waits for the new key of row `index`.
  void Choose(std::size_t index);
  void ResetToDefaults();
  bool Waiting() const { return waiting_.has_value(); }
  std::size_t focus() const { return focus_; }

  void OnFrame() override;
  // Shows the keys in the rows and where the focus is.
  void Refresh();

 private:
  void Navigate();
  void Capture();
  void Tell(const std::string& line);

  std::vector<engine::Ref<engine::GameObject>> hidden_;
  std::optional<std::size_t> waiting_;
  bool armed_ = false;  // the press that chose the row is not its new key
  std::size_t focus_ = 0;
};

// Builds the panel, hidden, under `gui`; the caller lists what it covers.
ControlsPanel* BuildControlsPanel(engine::GameObject& gui);

}  // namespace orbwander::content
