#pragma once

namespace engine {

// What the platform under the game offers, asked by the game where a desktop and a browser
// differ. The platform layer sets the answers it learns at run time (a motion sensor found);
// tests set them to play a platform.
class PlatformTraits {
 public:
  // Whether Quit can end the program. A browser tab has nothing to quit to.
  static bool QuitEndsProgram();
  // Whether tilting the device can steer: an accelerometer, or the desktop's tilt keys standing
  // in for one. A browser without a motion sensor has neither, and the tilt toggle hides.
  static bool HasTilt();
  static void SetHasTilt(bool hasTilt);
  // Whether the video guide can be played here.
  static bool PlaysVideo();
  // Whether the window carries an icon of its own. A browser tab shows the page's.
  static bool HasWindowIcon();
  // Whether the game may wait on its thread to give a frame its length (a replay's). A browser
  // calls the game once per animation frame and must not be held up.
  static bool MayWaitForFrames();

  // Tests: answer as another platform would; Reset goes back to this build's answers.
  static void SetQuitEndsProgramForTesting(bool ends);
  static void SetPlaysVideoForTesting(bool plays);
  static void ResetForTesting();
};

}  // namespace engine
