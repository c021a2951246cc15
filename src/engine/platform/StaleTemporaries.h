#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

// The process id a writer puts in the name of its temporary files, read back from a file name;
// none for a name that is not one of that writer's.
using TemporaryWriterOf = std::function<std::optional<long>(std::string_view fileName)>;

// Whether `text` is one or more decimal digits, and the positive process id it spells (none
// otherwise): the pieces writers build their temporary names from.
bool AllDigits(std::string_view text);
std::optional<long> ParseProcessId(std::string_view text);

// The writer of one of WriteFileAtomically's temporary files (".<file>.tmp-<pid>-<n>").
std::optional<long> AtomicTemporaryWriter(std::string_view fileName);

// Removes from `folder` the temporary files that writers killed mid-save left behind: those a
// recogniser claims whose process is not running or that were last written more than `maxAge`
// ago. Another running process's fresh files stay. Meant for start-up, before this process
// writes anything there: files named after its own id are an earlier process's that had the
// same id. Returns how many were removed; nothing in the folder is a failure.
int RemoveStaleTemporaries(const std::filesystem::path& folder, const std::vector<TemporaryWriterOf>& recognisers,
                           std::chrono::seconds maxAge = std::chrono::minutes(10));

}  // namespace engine
