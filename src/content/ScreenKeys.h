#pragma once

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace orbwander {

class ControlGUIScript;

namespace content {

// Keyboard shortcuts for the screens' buttons, so a keyboard player never needs the mouse:
// on the title screen Return plays and the arrow keys choose the level; in a level Escape
// pauses (with the pause panel), P pauses and resumes, Return resumes, goes on to the next
// level after a win or tries again after the time ran out, and G switches the video guide.
class ScreenKeys : public engine::Component {
 public:
  engine::Ref<ControlGUIScript> controller;

  void OnFrame() override;

 private:
  int escapeFrames_ = 0;  // frames left to see the pause that Escape asked for
};

}  // namespace content
}  // namespace orbwander
