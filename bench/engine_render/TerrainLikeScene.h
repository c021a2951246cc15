#pragma once

#include "engine/scene/Math.h"

namespace engine {
class GameObject;
}

namespace render_bench {

// A terrain-like level: size x size tiles of rolling heights, each with a top, an underside
// and eight walls (ten side objects, one mesh each), named as the game names them; the
// underside and the inner walls are inside faces.
engine::GameObject* BuildTerrainLikeScene(int size);
float HeightAt(int x, int z);
// Whether a ball round the point reaches into the tiles' columns (or below the level).
bool InsideTerrain(const engine::Vector3& point, float radius, int size);

}  // namespace render_bench
