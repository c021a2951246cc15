#pragma once

#include "content/ScreenFocus.h"
#include "core/State.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace orbwander {

class ControlGUIScript;

namespace content {

// The screens without the mouse, from the keyboard or a gamepad. A focus stands on one button
// of the panel on screen (the title's menu, the pause panel, its questions, the end panels):
// menu_up and menu_down (the Up and Down arrows, the d-pad), the left stick and Tab (Shift+Tab
// back) move it, and confirm (Return, A) presses it. While paused the arrows and the d-pad are
// the editor's, so there the focus moves with the left stick and Tab only. On the title,
// menu_left and menu_right (and the left stick) choose the level. In a level, pause (P, Start)
// pauses and resumes; back (Escape, B) pauses with the pause panel, answers a question with its
// safe choice and, let go, closes the video guide (confirm closes it too); G or the left
// shoulder switches the video guide.
class ScreenKeys : public engine::Component {
 public:
  // A stick held over: one step, then after kRepeatDelay one every kRepeatEvery (real time).
  static constexpr float kStickStep = 0.5f;
  static constexpr float kRepeatDelay = 0.4f;
  static constexpr float kRepeatEvery = 0.15f;

  engine::Ref<ControlGUIScript> controller;
  ScreenFocus focus;

  void OnFrame() override;

 private:
  // Steps of a stick axis this frame: -1, 0 or 1, repeating while it is held over.
  struct StickRepeat {
    int direction = 0;
    float heldFor = 0;
    int Step(float value, float seconds);
  };

  int FocusStep(State state);

  int escapeFrames_ = 0;            // frames left to see the pause that back asked for
  State lastState_ = State::START;  // as this component saw it in the last frame
  StickRepeat stickY_;
  StickRepeat stickX_;
};

}  // namespace content
}  // namespace orbwander
