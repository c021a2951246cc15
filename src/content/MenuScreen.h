#pragma once

namespace orbwander::content {

// The title screen over the demo level: the game's name, the level chooser, play and quit,
// and the loading bar. Built after the level world (its controller needs the START state).
void BuildMenuScreen();

}  // namespace orbwander::content
