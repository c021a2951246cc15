/*
 * Gives the game the recorded input while the real devices are read into a separate state that can
 * only ask to leave or quit. Each Poll reads the live backend first, compares its keys and button
 * with those held at the previous poll to find new presses and releases, then lets the recording
 * fill the state the game sees.
 */
#include "replay/ReplayInput.h"

#include <cstddef>
#include <utility>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "replay/Replays.h"

namespace orbwander {

ReplayInput::ReplayInput(engine::ScriptedInput recorded, std::unique_ptr<engine::InputBackend> live)
    : recorded_(std::move(recorded)), live_(std::move(live)) {}

void ReplayInput::Poll(engine::RawInput& raw, int frame, double time) {
  if (live_) {
    // liveRaw_ is kept from poll to poll, so the last frame's events have to go before the devices
    // add new ones.
    liveRaw_.ClearFrameEvents();
    live_->Poll(liveRaw_, frame, time);
    const bool escape = liveRaw_.keys.count(engine::KeyCode::Escape) > 0;
    const bool button = liveRaw_.mouseButtons[0];
    bool clickedLeave = false;
    if (buttonHeld_ && !button) {  // released over the button
      if (engine::GameObject* leave = engine::GameObject::Find(Replays::kLeaveButtonName)) {
        clickedLeave = leave->activeInHierarchy() &&
                       engine::RectTransform::Of(*leave).screenRect().Contains(liveRaw_.mousePosition);
      }
    }
    // Escape counts only on the poll in which it goes down, and the request stays set once made.
    leaveAsked_ = leaveAsked_ || (escape && !escapeHeld_) || clickedLeave;
    const auto padPressed = [&] {
      for (const auto& [id, pad] : liveRaw_.pads) {
        for (engine::PadButton b : {engine::PadButton::A, engine::PadButton::B, engine::PadButton::Start}) {
          if (pad.buttons[static_cast<std::size_t>(b)]) return true;
        }
      }
      return false;
    };
    const bool pressing = liveRaw_.keys.count(engine::KeyCode::Return) > 0 ||
                          liveRaw_.keys.count(engine::KeyCode::Space) > 0 || button || padPressed();
    // Left when a press begun after the end is let go, so the title does not take it too.
    pressedAfterEnd_ = pressedAfterEnd_ || (runOver_ && pressing && !pressingHeld_);
    leaveAsked_ = leaveAsked_ || (pressedAfterEnd_ && !pressing);
    pressingHeld_ = pressing;
    escapeHeld_ = escape;
    buttonHeld_ = button;
    raw.quitRequested = raw.quitRequested || liveRaw_.quitRequested;
  }
  // The recording is read by this object's own count, 1 at the first poll, since its lines count
  // from the level's first frame.
  recorded_.Poll(raw, ++frame_, time);
}

}  // namespace orbwander
