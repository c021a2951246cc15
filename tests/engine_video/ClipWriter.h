#pragma once

#include <filesystem>
#include <string>

namespace engine::test {

// Writes a small MPEG-4 clip with FFmpeg's encoder: `frames` pictures of width x height at
// `fps`. Frame i is dark with a bright vertical bar 4 pixels wide at x = 4 i, and its top half
// is a little lighter than its bottom half, so order, position and orientation can be checked.
// Empty on success, else the reason.
std::string WriteTestClip(const std::filesystem::path& file, int width, int height, int frames, int fps);

// The column of the brightest vertical bar in an RGBA picture (rows from the top).
int BarColumn(const unsigned char* rgba, int width, int height);

}  // namespace engine::test
