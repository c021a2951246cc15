#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/tasks/Future.h"
#include "mapview/MapFileWriter.h"
#include "terrain/TileKey.h"
#include "terrain/Vector2.h"
#include "terrain/Vector3.h"
#include "terrain/VornMapDrawer.h"

namespace engine {
class Camera;
class GameObject;
class Texture;
}  // namespace engine

namespace orbwander {

class VornMap;
class VornTile;

// Owns the terrain of the level in play: finds, copies or generates its map file, saves it in
// the background and keeps the tiles around the marble drawn, a few per frame, as one scene
// object per tile side. One shared instance per scene, on the object "MapManager".
class MapManager : public engine::Component, public VornMapDrawer {
 public:
  static constexpr const char* kObjectName = "MapManager";
  static constexpr std::int64_t kDefaultRange = 50;
  static constexpr float kInitialPeriod = 0.1f;
  static constexpr float kResyncPeriod = 1.5f;  // seconds between add/remove list rebuilds
  static constexpr std::int32_t kInitialFps = 50;
  static constexpr std::int32_t kFpsPerDrawStep = 10;  // fps / 10 draw steps a frame
  static constexpr std::int32_t kMinimumDrawFps = 10;  // below this, nothing is drawn
  // After each write attempt the writer of a file pauses this long; what is asked for
  // meanwhile is written after the pause.
  static constexpr std::chrono::milliseconds kSavePause{1000};
  // How long LoadMap waits for a save of the level's file still under way before reading it.
  static constexpr std::chrono::seconds kPendingSaveWait{5};

  // The generated terrain of a level without file and packaged text.
  static constexpr std::int32_t kRandomSize = 50;
  static constexpr std::int32_t kRandomXmax = 50;
  static constexpr std::int32_t kRandomZmax = 50;
  static constexpr float kRandomInitLevel = 1.0f;
  static constexpr std::int32_t kRandomItera = 20;
  static constexpr std::int32_t kRandomMinHeight = -4;
  static constexpr std::int32_t kRandomMaxHeight = 7;
  // Generations tried before a map with its start or a target over a hole is used anyway.
  static constexpr int kRandomAttempts = 20;
  // How long LoadMap waits for a generated terrain's file before playing it from memory.
  static constexpr std::chrono::seconds kRandomWriteWait{5};

  static constexpr std::string_view kPackagedLevelFolder = "levels/";
  static constexpr std::string_view kTextureFolder = "Texture/";
  static constexpr std::string_view kCorruptSuffix = ".corrupt";

  MapManager();
  ~MapManager() override;

  // The shared instance of the current scene, created on the object "MapManager" when there
  // is none or the old one went with its scene.
  static MapManager* Instance();
  // The shared instance if there is a live one, without creating it.
  static MapManager* Existing();

  // The level file of a map id: <data folder>/<id>.xml.
  static std::filesystem::path LevelFilePath(const std::string& id);

  // Makes id's map the current one (file in the data folder, else the packaged level text
  // copied there, else a generated terrain written there), then CreateMap(id). A map already
  // loaded stays; only the map root is rebuilt.
  void LoadMap(const std::string& id);
  // Replaces the map root (the old one goes at once) and starts drawing around the start tile.
  void CreateMap(const std::string& namemap);

  // Writes the map to filename in the background. The document is taken now, so later edits
  // do not reach this write; writes to one file land one at a time in request order, and one
  // asked for while that file's writer pauses after a write is written after the pause (a
  // newer one asked meanwhile takes its place).
  void Save(const std::string& filename, const VornMap& vornmap);
  // The background write itself: true once the file holds the document (after the pause).
  // Fails at once for a map that cannot be written and for the level file LoadMap had to leave
  // as it was.
  engine::Future<bool> SaveFuture(const std::string& filename, const VornMap& vornmap);
  // Whether the current map was changed since it was loaded or last handed to Save.
  bool EditedSinceSave() const;

  // The current map's tile at (x, z) (a hole when the map has none). Throws
  // std::logic_error before LoadMap.
  std::shared_ptr<VornTile> Get(std::int64_t x, std::int64_t z) const;
  // The current map, none before LoadMap.
  VornMap* getMap() const { return vornmap_.get(); }
  // Makes `map` the current one as it stands (a map built in memory): no file is read or
  // written, and what counts as saved stays as it was. CreateMap then draws it.
  void ReplaceMap(std::unique_ptr<VornMap> map);

  // Draw steps a frame for a measured frame rate: the rate rounded (halves to even), / 10,
  // none below 10.
  static std::int32_t RoundedFps(double measuredFps);
  static std::int32_t DrawStepsFor(std::int32_t roundedFps);

  void OnCreate() override;
  void OnFrame() override;

  // --- drawer: one scene object per tile side ---
  void CreateOrUpdateSide(TileKey p, std::string_view side, bool test) override;
  void DestroyWall(TileKey p, std::string_view side) override;
  void DestroyTile(TileKey p) override;
  std::vector<Vector3> GetVertices(std::int64_t x, std::int64_t z, std::string_view side, bool test) const;
  std::vector<Vector2> GetUV(TileKey p, std::string_view side) const;

  // The object name of a tile: "x,z" in decimal.
  static std::string TileName(TileKey p);
  // The texture a side shows, for a tile's own textures.
  static std::string SideTextureName(std::string_view side, const VornTile& tile);
  // The shader a side is drawn with; internal sides are see-through and have no collider.
  static std::string_view SideShaderName(std::string_view side);
  static bool SideHasCollider(std::string_view side);
  // Internal sides face into their tile's column: the renderer draws them only where the
  // camera can see them (MeshRenderer::interior).
  static bool SideIsInterior(std::string_view side);
  // Whether an outer wall built down to the deep-wall depth (test false) stands against a
  // drawn neighbour at least as high along the whole edge, inside whose column it lies.
  bool WallHiddenByNeighbour(TileKey p, std::string_view side, bool test) const;
  // The walls of p's neighbours that face p: hidden while p stands drawn and covers them,
  // drawn again once p goes.
  void SetNeighbourWallsHidden(TileKey p, bool hidden);
  // Whether the camera may look straight at internal sides: its near plane reaches into a
  // column or below the terrain, or a tile within its drawn range is still to be drawn or
  // removed (its neighbours' columns stand open there for a while).
  bool CameraSeesInterior(const engine::Camera& camera, float drawnRange) const;

  // Whether the marble's start and every target stand on ground once the map is read from its
  // file (a centre at or below 0 reads back as a hole). Generated terrains must be.
  static bool Playable(const VornMap& map);

  // A terrain played instead of the level file: while set, LoadMap of `id` reads `bytes` (a
  // map file) and that manager writes no file at all, so a replayed level never reaches the
  // player's own. None: level files as usual.
  struct PlayedTerrain {
    std::string id;
    std::string bytes;
  };
  static void SetPlayedTerrain(std::optional<PlayedTerrain> terrain);
  // Whether this manager plays a terrain that must not be saved.
  bool playsRecordedTerrain() const { return playsRecordedTerrain_; }

  // Test seam: what LoadMap generates in place of VornMap::Random (none: Random again).
  static void SetTerrainGeneratorForTesting(std::function<std::unique_ptr<VornMap>()> generator);
  // Test seam: the pause after each write attempt (kSavePause unless shortened).
  static void SetSavePauseForTesting(std::chrono::milliseconds pause);
  // Writes at once what waits in a pause and waits (at most `timeout`) for every file to hold
  // its newest document; those left without it are logged. False when any was (at shutdown).
  static bool FinishPendingSaves(std::chrono::milliseconds timeout);
  // Stops the retries of writes that keep failing and the pauses after writes, and returns
  // once those writes have ended (at shutdown, before the thread pool finishes its work;
  // tests). Saves started afterwards write normally again.
  static void AbandonPendingSaves();

  engine::Ref<engine::GameObject> gameobject;  // the map root
  std::int64_t range = kDefaultRange;
  std::int32_t numsynckeys = 0;
  bool borderdraw = false;
  float period = kInitialPeriod;
  std::int32_t fps = kInitialFps;
  std::unordered_map<std::string, std::shared_ptr<engine::Texture>> textureCache;  // null: missing
  std::optional<std::string> lastmap;
  std::optional<std::string> currentmap;
  // Set by the writer after each attempt, cleared on the main thread when the save is done or
  // an attempt failed (the retry goes on). Shared with the writer so that a write outliving
  // its scene touches nothing freed.
  const std::shared_ptr<std::atomic<bool>> saving;
  // How this manager's saves went.
  const std::shared_ptr<SaveTally> saveTally;

 private:
  struct WriteRequest;
  // The newest save of the file when the file does not hold it yet (the writer retries it).
  static std::unique_ptr<VornMap> LatestUnwritten(const std::filesystem::path& path);
  std::unique_ptr<VornMap> ReadLevelFile(const std::filesystem::path& path, bool& mayWriteFile) const;
  std::unique_ptr<VornMap> FromPackagedText(const std::string& id, const std::filesystem::path& path,
                                            bool mayWriteFile) const;
  std::unique_ptr<VornMap> GenerateAndWrite(const std::string& id, const std::filesystem::path& path,
                                            bool mayWriteFile);
  std::shared_ptr<engine::Texture> CachedTexture(const std::string& name);
  engine::GameObject* TileObject(TileKey p, bool create);
  bool Doomed(const engine::GameObject& object) const;
  void Doom(engine::GameObject& object);
  // Gives the render system CameraSeesInterior as its camera check (once there is one).
  void WatchCameraForInterior();

  // Tile objects under the current root, by key (tiles handed to DestroyTile leave at once).
  std::unordered_map<TileKey, engine::Ref<engine::GameObject>, TileKeyHash> tileObjects_;
  // Side objects queued for end-of-frame destruction, by instance id: a rebuild in the same
  // frame must not reuse one of them.
  std::unordered_map<std::uint64_t, engine::Ref<engine::GameObject>> doomed_;

  // The map's edit count when it was loaded or last handed to Save.
  std::uint64_t savedEdits_ = 0;
  // A level file that could be neither read nor set aside: nothing writes it.
  std::optional<std::filesystem::path> keptFile_;
  bool playsRecordedTerrain_ = false;

  std::unique_ptr<VornMap> vornmap_;
  static inline engine::Ref<MapManager> instance_;
  // The render system holds this manager's interior check (it answers no once the manager is gone).
  bool interiorCheckGiven_ = false;
};

}  // namespace orbwander
