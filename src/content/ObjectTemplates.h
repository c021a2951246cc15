#pragma once

namespace orbwander::content {

// The map types the tutorial looks for, each a faint marker on its tile.
inline constexpr const char* kMarkerTypes[] = {"MOVEObject",        "VIEWObject",  "CRAFTDOWNObject", "CRAFTUPObject",
                                               "CRAFTSMOOTHObject", "PAUSEObject", "IDEAObject"};

// The level pieces spawned from a map's targets, "Object/" + type:
//   "tetrahedron"  a spinning target                         (tag "Target")
//   "blue"         a follower marble, done once it is home   (tag "Target")
//   "homeblue"     the followers' home
//   "enemy"        a marble that chases the player's
//   "respawn"      a glowing tile that sends the marble back to the spawn point
//   "bumper"       a post that knocks when the marble hits it
//   "splash"       a pool that splashes when anything rolls in
//   "chime"        a sound played once, when the level is first shown
//   and the tutorial's markers (kMarkerTypes).
// Pieces that need a scene object (the marble, the level controller) look it up by name when
// they are spawned. Registering again replaces them.
void RegisterObjectTemplates();

}  // namespace orbwander::content
