#pragma once

#include <filesystem>

#include "AssetList.h"

namespace orbwander::tools {

// The tile and wall textures ("Texture/<name>.png"): one tile top or one wall face per
// picture, tileable, soft and low in contrast so they stay calm at a distance; and the
// marble's glass.
void WriteTerrainTextures(const std::filesystem::path& root, AssetList& written);

}  // namespace orbwander::tools
