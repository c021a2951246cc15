/*
 * Keeps one replay file per level and decides whether a newly won run replaces it. Load reads and
 * checks the file and tries to move one it cannot use out of the way; KeepIfBest goes through Load
 * first, so a new run is measured only against a replay that passed those checks, and a damaged
 * file does not stop it from being written.
 */
#include "replay/ReplayStore.h"

#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/MoveAside.h"
#include "engine/platform/RegularFile.h"

namespace orbwander {

std::filesystem::path ReplayStore::PathFor(std::int32_t level) {
  return engine::DataFolder::Path() / kFolder / ("level-" + std::to_string(level) + ".replay");
}

bool ReplayStore::Has(std::int32_t level) {
  // With the error code a failed lookup answers false instead of throwing.
  std::error_code error;
  return std::filesystem::exists(PathFor(level), error);
}

std::optional<Replay> ReplayStore::Load(std::int32_t level) {
  const std::filesystem::path path = PathFor(level);
  engine::FileReadResult read = engine::ReadRegularFile(path, Replay::kMaxFileBytes);
  std::string why;
  // A missing file is no error: nothing is logged or moved.
  if (read.status == engine::FileReadResult::Status::Missing) return std::nullopt;
  if (read) {
    try {
      Replay replay = ReadReplay(read.bytes);
      // A readable file with another level's run, say level 4 in level-3.replay, is treated like a
      // damaged one.
      if (replay.level == level) return replay;
      why = "it holds a run of level " + std::to_string(replay.level);
    } catch (const ReplayError& error) {
      why = error.what();
    }
  } else {
    why = read.error;
  }
  const engine::MoveAsideResult aside = engine::MoveAside(path, kCorruptSuffix);
  if (aside) {
    engine::Log::Error("replay " + path.string() + " cannot be played (" + why + "); kept as " + aside.target.string());
  } else {
    engine::Log::Error("replay " + path.string() + " cannot be played (" + why + ") nor kept aside: " + aside.error);
  }
  return std::nullopt;
}

bool ReplayStore::KeepIfBest(const Replay& replay) {
  // The level clock decides; where it stood still (the walk-through holds it), the real time.
  const auto asFast = [&replay](const Replay& kept) {
    // With equal level times, a kept run of 50 real seconds gives way to one of 45, while a full
    // tie leaves the kept one.
    return kept.time < replay.time || (kept.time == replay.time && kept.Duration() <= replay.Duration());
  };
  if (const std::optional<Replay> kept = Load(replay.level); kept && asFast(*kept)) {
    engine::Log::Debug("level " + std::to_string(replay.level) + " won; the kept replay is as fast or faster");
    return false;
  }
  const std::filesystem::path path = PathFor(replay.level);
  std::error_code error;
  // A folder that is already there is not reported as an error.
  std::filesystem::create_directories(path.parent_path(), error);
  if (error) {
    engine::Log::Error("replay folder " + path.parent_path().string() + " cannot be made: " + error.message());
    return false;
  }
  const engine::FileWriteResult written = engine::WriteFileAtomically(path, WriteReplay(replay));
  if (!written) {
    engine::Log::Error("replay of level " + std::to_string(replay.level) + " not kept: " + written.error);
    return false;
  }
  engine::Log::Debug("replay of level " + std::to_string(replay.level) + " kept in " + path.string());
  return true;
}

}  // namespace orbwander
