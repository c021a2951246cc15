#pragma once

#include "engine/input/InputBackend.h"
#include "engine/input/InputScript.h"

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// Plays an input timeline (docs/scripted-input.md) into the frame's RawInput: headless runs,
// demos and tests. Each frame it fires, in file order, every event whose frame or time has come.
class ScriptedInput : public InputBackend {
 public:
  // A long demo is well under a megabyte.
  static constexpr std::size_t kMaxFileBytes = 8 * 1024 * 1024;
  // More than any touch screen reports; a touch beginning past it is logged and ignored.
  static constexpr std::size_t kMaxFingers = 1000;
  // Ignored touch (and pad) commands logged one by one per frame; the rest are counted in one line.
  static constexpr int kMaxTouchWarningsPerFrame = 10;

  explicit ScriptedInput(InputScript script);

  // Throws ScriptError: a bad line, or a file that cannot be read, is not a regular file or is
  // larger than kMaxFileBytes (line 0); the text names the file.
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
  void IgnoreTouch(int line, int fingerId, std::string_view why);
  void IgnorePad(int line, int pad, std::string_view why);
  // The pad's state if it is connected; otherwise logs the line as ignored.
  RawInput::Pad* ConnectedPad(RawInput& raw, int pad, int line);

  InputScript script_;
  std::vector<size_t> byFrame_;  // event indices by frame, then file order
  std::vector<size_t> byTime_;   // by time, then file order
  size_t nextByFrame_ = 0;
  size_t nextByTime_ = 0;
  std::vector<size_t> due_;  // this frame's
  size_t firedCount_ = 0;
  int ignoredTouches_ = 0;
  int ignoredPads_ = 0;
  std::vector<KeyCode> keyReleases_;  // taps let go at the next frame
  std::vector<int> buttonReleases_;
  struct PadRelease {
    int pad;
    PadButton button;
  };
  std::vector<PadRelease> padReleases_;
  std::vector<Drag> drags_;
  std::unordered_map<int, size_t> touchIndex_;  // finger id -> its place in the frame's touches
};

}  // namespace engine
