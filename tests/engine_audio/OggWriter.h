#pragma once

#include <filesystem>
#include <string>

namespace engine::test {

// Writes an Ogg Vorbis file of a sine tone with FFmpeg's Vorbis encoder. Empty on success,
// else the reason.
std::string WriteOggTone(const std::filesystem::path& file, int channels, int rate, float hz, float seconds);

}  // namespace engine::test
