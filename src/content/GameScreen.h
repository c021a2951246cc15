#pragma once

namespace orbwander::content {

// The in-level screen: the heads-up display (pause button, control picture, time and target
// bars, the three toggles), the terrain editor's buttons, the pause, end-of-level and
// confirmation panels, the tutorial overlay, the guide video, the loading canvas, the frame
// rate, the music, and the controller that runs them. Built after the level world.
void BuildGameScreen();

}  // namespace orbwander::content
