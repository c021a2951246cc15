#pragma once

#include <filesystem>

#include "AssetList.h"

namespace orbwander::tools {

// The interface pictures ("GUI/<name>.png", with alpha): control types, pause and play, the
// tutorial's hands and mice, the target marker, buttons, panels, bars and button icons.
void WriteGuiPictures(const std::filesystem::path& root, AssetList& written);

}  // namespace orbwander::tools
