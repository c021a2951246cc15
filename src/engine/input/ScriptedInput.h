#pragma once

#include "engine/input/InputBackend.h"
#include "engine/input/InputScript.h"

#include <cstddef>
#include <filesystem>
#include <unordered_map>
#include <vector>

namespace engine {

// Plays an input timeline (docs/scripted-input.md) into the frame's RawInput: headless runs,
// demos and tests. Each frame it fires, in file order, every event whose frame or time has come.
class ScriptedInput : public InputBackend {
 public:
  explicit ScriptedInput(InputScript script);

  // Throws ScriptError: a bad line, or a file that cannot be read (line 0); the text names the file.
  static ScriptedInput FromFile(const std::filesystem::path& path);

  void Poll(RawInput& raw, int frame, double time) override;

  // Every event has fired and nothing (a tap's release, a drag) is still under way.
  bool finished() const;

 private:
  struct Drag {
    glm::vec2 from;
    glm::vec2 to;
    int frames;
    int startFrame;
  };

  void Fire(const InputScript::Event& event, RawInput& raw, int frame);
  void ApplyTouch(const InputScript::TouchCommand& command, int line, RawInput& raw);

  InputScript script_;
  std::vector<bool> fired_;
  size_t firedCount_ = 0;
  std::vector<KeyCode> keyReleases_;  // taps let go at the next frame
  std::vector<int> buttonReleases_;
  std::vector<Drag> drags_;
  std::unordered_map<int, size_t> touchIndex_;  // finger id -> its place in the frame's touches
};

}  // namespace engine
