#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "replay/Replay.h"

namespace orbwander {

// The best run of each level, one file per level in the data folder's "replays" folder.
class ReplayStore {
 public:
  static constexpr const char* kFolder = "replays";
  static constexpr const char* kCorruptSuffix = ".corrupt";

  static std::filesystem::path PathFor(std::int32_t level);
  // Whether the level has a replay file (not whether it reads).
  static bool Has(std::int32_t level);
  // The level's replay; none when there is none, or when its file cannot be used: that file
  // is then moved aside as a numbered ".corrupt" copy and the reason logged.
  static std::optional<Replay> Load(std::int32_t level);
  // Keeps `replay` as its level's best run unless the kept one was won in less level time, or
  // in the same and no more real time. True when the file now holds it.
  static bool KeepIfBest(const Replay& replay);
};

}  // namespace orbwander
