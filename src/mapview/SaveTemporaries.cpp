/*
 * Recognises the temporary files of cut-short saves by their names and has the engine remove the
 * stale ones.
 */
#include "mapview/SaveTemporaries.h"

#include "engine/platform/StaleTemporaries.h"

namespace orbwander {

// For "a.map.4120-2-998.tmp" the stem is "a.map.4120-2-998"; its last dot starts the stamp
// "4120-2-998", and 4120 is returned.
std::optional<long> MapFileTemporaryWriter(std::string_view fileName) {
  constexpr std::string_view kSuffix = ".tmp";
  if (fileName.size() <= kSuffix.size() || fileName.substr(fileName.size() - kSuffix.size()) != kSuffix) {
    return std::nullopt;
  }
  const std::string_view stem = fileName.substr(0, fileName.size() - kSuffix.size());
  const std::size_t dot = stem.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;  // the saved file's name comes first
  const std::string_view stamp = stem.substr(dot + 1);                 // <pid>-<n>-<clock>
  const std::size_t first = stamp.find('-');
  // Without a first hyphen this stays npos, so one test covers both. A third hyphen would land in
  // the clock part and fail its digit check.
  const std::size_t second = first == std::string_view::npos ? first : stamp.find('-', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const std::string_view pid = stamp.substr(0, first);
  if (!engine::AllDigits(stamp.substr(first + 1, second - first - 1)) || !engine::AllDigits(stamp.substr(second + 1))) {
    return std::nullopt;
  }
  return engine::ParseProcessId(pid);
}

int RemoveStaleSaveTemporaries(const std::filesystem::path& folder) {
  return engine::RemoveStaleTemporaries(folder, {engine::AtomicTemporaryWriter, MapFileTemporaryWriter});
}

}  // namespace orbwander
