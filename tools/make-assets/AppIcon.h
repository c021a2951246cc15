#pragma once

#include <filesystem>

#include "AssetList.h"

namespace orbwander::tools {

// The sizes a desktop asks an application icon in (its menus, task bar and launcher).
inline constexpr int kAppIconSizes[] = {16, 32, 48, 64, 128, 256};

// The game's own icon ("icons/orbwander-<size>.png", RGBA): the blue marble resting on a red
// tile. Each size is drawn from the shapes at that size, so the small ones stay crisp.
void WriteAppIcon(const std::filesystem::path& root, AssetList& written);

}  // namespace orbwander::tools
