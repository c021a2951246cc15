#pragma once

#include "engine/scene/Math.h"

namespace engine {
class GameObject;
}

namespace render_bench {

// A terrain-like level: size x size tiles of rolling heights, each with a top, an underside
// and eight walls (ten side objects, one mesh each), named as the game names them.
engine::GameObject* BuildTerrainLikeScene(int size);
float HeightAt(int x, int z);

}  // namespace render_bench
