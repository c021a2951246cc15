#pragma once

#include <filesystem>
#include <vector>

namespace orbwander::tools {

// Writes mono 16-bit PCM samples (-1..1, clamped) as a RIFF WAVE file; throws
// std::runtime_error when it cannot.
void WriteWave(const std::filesystem::path& file, const std::vector<double>& samples, int rate);

}  // namespace orbwander::tools
