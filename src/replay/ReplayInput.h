#pragma once

#include <memory>

#include "engine/input/InputBackend.h"
#include "engine/input/RawInput.h"
#include "engine/input/ScriptedInput.h"

namespace orbwander {

// The input of a replay: the game reads the recorded lines, frame by frame from the level's
// first; the devices the watcher holds (the window's, kept here and polled alongside) only
// leave the replay, with Escape or a click on the Leave button, or close the window. Once the
// run is over (its end panel showing, whose buttons the recording never presses) Return,
// Space, a pad's A, B or Start, or a click anywhere leaves too.
class ReplayInput : public engine::InputBackend {
 public:
  ReplayInput(engine::ScriptedInput recorded, std::unique_ptr<engine::InputBackend> live);

  void Poll(engine::RawInput& raw, int frame, double time) override;
  // The watcher asked to leave in the last frame.
  bool leaveAsked() const { return leaveAsked_; }
  // Whether every recorded frame has been played.
  void SetRunOver(bool over) { runOver_ = over; }
  // Gives back the devices' backend (to the input system, when the replay ends).
  std::unique_ptr<engine::InputBackend> TakeLive() { return std::move(live_); }
  bool hasLive() const { return live_ != nullptr; }
  void SetLive(std::unique_ptr<engine::InputBackend> live) { live_ = std::move(live); }

 private:
  engine::ScriptedInput recorded_;
  std::unique_ptr<engine::InputBackend> live_;
  engine::RawInput liveRaw_;
  bool escapeHeld_ = false;
  bool buttonHeld_ = false;
  bool leaveAsked_ = false;
  bool runOver_ = false;
  bool pressingHeld_ = false;  // Return, Space, A, B, Start or the mouse button, last poll
  bool pressedAfterEnd_ = false;
  int frame_ = 0;
};

}  // namespace orbwander
