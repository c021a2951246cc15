#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace orbwander {

// The writer of one of VornMapFile::Save's temporary files ("<file>.<pid>-<n>-<clock>.tmp",
// what the map tools leave when cut short); none for any other name.
std::optional<long> MapFileTemporaryWriter(std::string_view fileName);

// At start-up, before anything is saved: removes from the data folder the temporary files that
// killed saves left there, of the game's own writer and of the map tools (see
// engine::RemoveStaleTemporaries for which count as stale). Returns how many went.
int RemoveStaleSaveTemporaries(const std::filesystem::path& folder);

}  // namespace orbwander
