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
// the Up and Down arrows, Tab (Shift+Tab back), the d-pad or the left stick move it, and
// confirm (Return, A) presses it. Where the editor has the arrows and the d-pad (while paused)
// the focus moves with the left stick and Tab only. On the title, left and right (the arrows,
// the d-pad, the left stick) choose the level. In a level, pause (P, Start) pauses and
// resumes; back (Escape, B) pauses with the pause panel, answers a question with its safe
// choice and closes the video guide (confirm closes it too); G (the left shoulder) switches the video
// guide.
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

  int escapeFrames_ = 0;  // frames left to see the pause that back asked for
  State lastState_ = State::START;  // as this component saw it in the last frame
  StickRepeat stickY_;
  StickRepeat stickX_;
};

}  // namespace content
}  // namespace orbwander
