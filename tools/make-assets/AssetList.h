#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orbwander::tools {

// The files one run wrote, as paths relative to the output folder ("Texture/tile-red.png").
using AssetList = std::vector<std::string>;

// Makes `dir` below the output folder; throws std::runtime_error when it cannot.
std::filesystem::path MakeFolder(const std::filesystem::path& root, const std::string& dir);

}  // namespace orbwander::tools
