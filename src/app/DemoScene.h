#pragma once

namespace engine {
class World;
}

namespace orbwander::app {

// A small stand-in scene ("demo") that the program runs until the game's own scenes exist:
// a marble circling a post, driven by a component and a sequence.
void RegisterDemoScene(engine::World& world);

}  // namespace orbwander::app
