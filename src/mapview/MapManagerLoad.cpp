#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/resources/Resources.h"
#include "mapview/MapFileWriter.h"
#include "mapview/MapManager.h"
#include "terrain/VornMap.h"
#include "terrain/VornMapFile.h"

namespace orbwander {

namespace {

constexpr int kMaxCorruptCopies = 100;

// Moves an unreadable level file out of the way so that nothing overwrites what the player
// had. False (logged) when it cannot be moved: then the file must not be written at all.
bool KeepAside(const std::filesystem::path& path) {
  for (int n = 1; n <= kMaxCorruptCopies; ++n) {
    std::filesystem::path target = path;
    target += MapManager::kCorruptSuffix;
    if (n > 1) target += "-" + std::to_string(n);
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(target, error))) continue;
    std::filesystem::rename(path, target, error);
    if (error) {
      engine::Log::Error("level file " + path.string() + " cannot be read nor kept aside: " + error.message());
      return false;
    }
    engine::Log::Warning("level file " + path.string() + " cannot be read; kept aside as " + target.string());
    return true;
  }
  engine::Log::Error("level file " + path.string() + " cannot be read; too many kept-aside copies to keep another");
  return false;
}

// What a map file with these bytes gives when read as a level (holes where centres are at or
// below 0; refused when it holds what no level can).
std::unique_ptr<VornMap> ReadBytes(std::string bytes) {
  std::unique_ptr<VornMap> map = VornMapFile::ReadLevel(std::move(bytes));
  map->Initialize();
  return map;
}

// A tile that still stands when the file is read back (a centre at or below 0 becomes a hole).
bool Stands(const VornMap& map, std::int64_t x, std::int64_t z) {
  const VornTile* tile = map.map.Find(TileKey{x, z});
  return tile && tile->c > 0;
}

std::function<std::unique_ptr<VornMap>()>& TestGenerator() {
  static std::function<std::unique_ptr<VornMap>()> generator;
  return generator;
}

}  // namespace

bool MapManager::Playable(const VornMap& map) {
  if (!Stands(map, map.startx, map.startz)) return false;
  if (map.targets) {
    for (const auto& target : *map.targets) {
      if (target && !Stands(map, target->x, target->z)) return false;
    }
  }
  return true;
}

void MapManager::SetTerrainGeneratorForTesting(std::function<std::unique_ptr<VornMap>()> generator) {
  TestGenerator() = std::move(generator);
}

namespace {

std::unique_ptr<VornMap> GenerateOnce() {
  if (const auto& generator = TestGenerator()) return generator();
  return VornMap::Random(MapManager::kRandomSize, MapManager::kRandomXmax, MapManager::kRandomZmax,
                         MapManager::kRandomInitLevel, MapManager::kRandomItera, MapManager::kRandomMinHeight,
                         MapManager::kRandomMaxHeight);
}

std::unique_ptr<VornMap> GeneratePlayable(const std::string& id) {
  std::unique_ptr<VornMap> generated;
  for (int attempt = 1; attempt <= MapManager::kRandomAttempts; ++attempt) {
    try {
      generated = GenerateOnce();
    } catch (const std::exception& error) {
      engine::Log::Warning("terrain generation for " + id + " failed: " + error.what());
      continue;
    }
    if (MapManager::Playable(*generated)) return generated;
  }
  if (generated) {
    engine::Log::Warning("generated terrain for " + id + " keeps its start or a target over a hole; playing it");
    return generated;
  }
  // Without stamps the grid is flat ground, which always takes targets and a start.
  return VornMap::Random(MapManager::kRandomSize, MapManager::kRandomXmax, MapManager::kRandomZmax,
                         MapManager::kRandomInitLevel, 0, MapManager::kRandomMinHeight, MapManager::kRandomMaxHeight);
}

}  // namespace

namespace {
std::optional<MapManager::PlayedTerrain>& PlayedTerrainSlot() {
  static std::optional<MapManager::PlayedTerrain> terrain;
  return terrain;
}
}  // namespace

void MapManager::SetPlayedTerrain(std::optional<PlayedTerrain> terrain) { PlayedTerrainSlot() = std::move(terrain); }

void MapManager::LoadMap(const std::string& id) {
  if (!vornmap_ && PlayedTerrainSlot() && PlayedTerrainSlot()->id == id) {
    try {
      std::unique_ptr<VornMap> map = ReadBytes(PlayedTerrainSlot()->bytes);
      map->id = id;
      vornmap_ = std::move(map);
      savedEdits_ = vornmap_->edits;
      playsRecordedTerrain_ = true;
    } catch (const std::exception& error) {
      // Checked when the replay was read; should it still fail, the level file plays, unsaved.
      engine::Log::Error("recorded terrain of " + id + " cannot be read: " + error.what());
      playsRecordedTerrain_ = true;
    }
  }
  if (!vornmap_) {
    const std::filesystem::path path = LevelFilePath(id);
    bool mayWriteFile = true;
    std::unique_ptr<VornMap> map = LatestUnwritten(path);
    if (!map) map = ReadLevelFile(path, mayWriteFile);
    if (!map) map = FromPackagedText(id, path, mayWriteFile);
    if (!map) map = GenerateAndWrite(id, path, mayWriteFile);
    if (!mayWriteFile) keptFile_ = path;
    // Later saves go to this level's file, whatever id the file named ("../x", "level3" in
    // level2.xml, "settings"): the id is the level's own.
    if (map->id && *map->id != id) {
      engine::Log::Warning("level file " + path.string() + " names the id \"" + *map->id + "\"; it is kept as " + id);
    }
    map->id = id;
    vornmap_ = std::move(map);
    savedEdits_ = vornmap_->edits;
  }
  CreateMap(id);
}

std::unique_ptr<VornMap> MapManager::LatestUnwritten(const std::filesystem::path& path) {
  // The level left a moment ago may still have its last save in a pause or a retry: that
  // save, not the file before it, is where this play starts.
  const std::optional<std::string> unwritten = MapFileWriter::Settle(path, kPendingSaveWait);
  if (!unwritten) return nullptr;
  try {
    std::unique_ptr<VornMap> map = ReadBytes(*unwritten);
    engine::Log::Warning("level file " + path.string() + " does not hold its last save yet; playing that save");
    return map;
  } catch (const std::exception& error) {
    engine::Log::Error("last save of " + path.string() + " cannot be read back: " + error.what());
    return nullptr;
  }
}

std::unique_ptr<VornMap> MapManager::ReadLevelFile(const std::filesystem::path& path, bool& mayWriteFile) const {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
  if (error && error != std::errc::no_such_file_or_directory) {
    engine::Log::Error("level file " + path.string() + " cannot be looked at: " + error.message());
    mayWriteFile = false;
    return nullptr;
  }
  if (!std::filesystem::exists(status)) return nullptr;
  if (std::unique_ptr<VornMap> map = VornMap::Load(path.string())) return map;
  mayWriteFile = KeepAside(path);
  return nullptr;
}

std::unique_ptr<VornMap> MapManager::FromPackagedText(const std::string& id, const std::filesystem::path& path,
                                                      bool mayWriteFile) const {
  const std::string resource = std::string(kPackagedLevelFolder) + id;
  const std::optional<std::string> text = engine::Resources::LoadText(resource);
  if (!text || text->empty()) return nullptr;

  std::unique_ptr<VornMap> packaged;
  try {
    packaged = ReadBytes(*text);
  } catch (const std::exception& error) {
    engine::Log::Error("packaged level " + resource + " cannot be read: " + error.what());
    return nullptr;
  }
  if (!mayWriteFile) return packaged;

  // The level file is absent here, so this is the copy that later plays and saves start from.
  const engine::FileWriteResult written = engine::WriteFileAtomically(path, *text);
  if (!written) {
    engine::Log::Error("packaged level " + resource + " not copied: " + written.error);
    return packaged;
  }
  if (std::unique_ptr<VornMap> copied = VornMap::Load(path.string())) return copied;
  return packaged;
}

std::unique_ptr<VornMap> MapManager::GenerateAndWrite(const std::string& id, const std::filesystem::path& path,
                                                      bool mayWriteFile) {
  std::unique_ptr<VornMap> generated = GeneratePlayable(id);
  generated->id = id;

  std::string bytes;
  try {
    bytes = VornMapFile::Write(*generated);
  } catch (const std::exception& error) {
    engine::Log::Error("generated terrain for " + id + " cannot be written: " + error.what());
    generated->Initialize();
    return generated;
  }
  if (!mayWriteFile) return ReadBytes(std::move(bytes));

  // A save like any other, but waited for: the level needs its file. The file is complete the
  // moment it appears, so there is no need to wait for the pause after the write.
  MapFileWriter::Handle handle = MapFileWriter::Start(path, bytes, saving);
  handle.done.OnSuccess([flag = saving] { flag->store(false); });
  // A pool that refused the work (shut down) never reports a first attempt.
  if (!handle.done.IsFailed() && handle.firstAttempt.WaitFor(kRandomWriteWait) && handle.firstAttempt.Get()) {
    if (std::unique_ptr<VornMap> back = VornMap::Load(path.string())) return back;
  }
  engine::Log::Warning("generated terrain for " + id + " is not in its file yet; playing it from memory");
  return ReadBytes(std::move(bytes));
}

}  // namespace orbwander
