#pragma once

#include <string>

namespace engine {
class World;
}

namespace orbwander::app {

// The level's part of the headless summary: state, targets collected of total, level time,
// marble position and how the level's map saves went (map=unsaved, saved, saving, or failed
// with savesfailed=N); empty outside a level.
std::string GameSummary(engine::World& world);

}  // namespace orbwander::app
