#pragma once

#include <filesystem>

#include "AssetList.h"

namespace orbwander::tools {

constexpr int kSampleRate = 22050;

// The game's sounds ("sounds/<name>.wav", mono, 16 bits): rolling, collection, clock, accept,
// refusal, splash, collision, home, win, lose and the music.
void WriteSoundEffects(const std::filesystem::path& root, AssetList& written);

}  // namespace orbwander::tools
