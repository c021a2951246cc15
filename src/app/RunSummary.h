#pragma once

#include <functional>
#include <string>

namespace engine {
class World;
}

namespace orbwander::app {

// The one line a headless run prints: frames, scene, times, and whatever the game's content
// adds (state, targets, marble position...).
using SummaryProvider = std::function<std::string(engine::World&)>;
void AddSummaryProvider(SummaryProvider provider);
std::string SummaryLine(engine::World& world, int frames);

}  // namespace orbwander::app
