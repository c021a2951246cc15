#pragma once

// The directions the code base keeps: lower folders never reach up, so each library links one
// way and the pure ones (terrain, serial, the level tool) build without the engine.

#include <string>
#include <vector>

#include "IncludeScan.h"

namespace layers {

// The folders whose includes are read.
inline const std::vector<std::string> kScannedFolders{"src", "tools"};

inline const std::vector<LayerRule> kLayerRules{
    {"the engine includes no game folder", "src/engine/", "", {"src/engine/", "src/compat/"}, {}},
    // Terrain is the pure model under the level tool: only the stored formats' rules below it.
    {"terrain includes no engine and no game folder but serial",
     "src/terrain/",
     "",
     {"src/terrain/", "src/serial/", "src/compat/"},
     {}},
    {"serial includes no engine, terrain or core", "src/serial/", "", {"src/serial/", "src/compat/"}, {}},
    // Every other folder links the engine.
    {"the level tool includes no engine",
     "tools/orbwander-map/",
     "",
     {"tools/orbwander-map/", "src/terrain/", "src/serial/", "src/compat/"},
     {}},
    {"core includes neither online nor level", "src/core/", "", {}, {"src/online/", "src/level/"}},
    {"only the physics folder includes its detail/", "", "src/engine/physics/", {}, {"src/engine/physics/detail/"}},
};

}  // namespace layers
