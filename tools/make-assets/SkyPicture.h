#pragma once

#include <filesystem>

#include "AssetList.h"

namespace orbwander::tools {

// The clouds of the sky ("Texture/sky-clouds.png"): a tileable layer seen from below above the
// horizon and from above under it. Alpha is the cover; the colour is a cloud's light and shade.
void WriteSkyPicture(const std::filesystem::path& root, AssetList& written);

}  // namespace orbwander::tools
