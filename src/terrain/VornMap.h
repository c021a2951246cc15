#pragma once

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terrain/RandomSource.h"
#include "terrain/TileDictionary.h"
#include "terrain/TileKey.h"
#include "terrain/Vector2.h"
#include "terrain/Vector3.h"
#include "terrain/VornTarget.h"
#include "terrain/VornTile.h"

namespace orbwander {

class VornMapDrawer;

// The terrain of one level: the stored tile and target lists, the tile index every
// operation works on, the start tile and the redraw's work lists.
//
// Height queries take map coordinates, where tile (x, z) covers x <= X < x + 1; the geometry
// draws tile (x, z) around the world point (x, z). Operations that take a tile from the
// index without a test throw std::out_of_range for a key that is not there.
class VornMap {
 public:
  using TileList = std::vector<std::shared_ptr<VornTile>>;
  using TargetList = std::vector<std::shared_ptr<VornTarget>>;

  static constexpr float kNoTileHeight = -200.0f;
  static constexpr float kDeepWallHeight = -101.0f;

  VornMap();
  explicit VornMap(std::uint64_t seed);  // rnd seeded for a reproducible Random

  // --- map file (VornMapFile writes and reads the document) ---

  // None when there is no file; none after writing a description to `log` (standard
  // output by default) and a 10 ms pause when it cannot be read, or holds what no level
  // can (VornMapLimits). Never throws.
  static std::unique_ptr<VornMap> Load(const std::string& filename);
  static std::unique_ptr<VornMap> Load(const std::string& filename, std::ostream& log);
  // The document as indented text with a "utf-16" declaration.
  static std::string GetXml(const VornMap& vornmap);

  // Rebuilds map and targets from tiles and initialVornTarget; a tile whose centre is at
  // or below 0 becomes a hole. Throws std::runtime_error when either list is none.
  void Initialize();
  // Replaces map by a flat xmax x zmax grid at initlevel from (posx, posz).
  void Initialize(std::int32_t xmax, std::int32_t zmax, float initlevel);

  // The tile at p, or a new hole there (not added to the map).
  std::shared_ptr<VornTile> Get(TileKey p) const;
  float GetY(float X, float Z) const;    // -200 where there is no tile
  void SetY(float X, float Z, float Y);  // adds a flat tile to map where there is none

  // --- editing ---
  void SingleUp(std::int64_t x, std::int64_t z, float h);
  void SingleLevel(std::int64_t x, std::int64_t z, float h);
  void SingleLevelRandom(std::int64_t x, std::int64_t z, float h);
  void SingleSmooth(std::int64_t x, std::int64_t z, float limit);
  void MultipleSmooth(std::int64_t px, std::int64_t pz, std::int32_t sizex, std::int32_t sizez, float limit);
  std::unique_ptr<VornMap> Copy(std::int64_t px, std::int64_t pz, std::int32_t sizex, std::int32_t sizez) const;
  void Paste(const VornMap& pastemap, std::int64_t px, std::int64_t pz, std::int32_t sizex, std::int32_t sizez);
  void SetTextures(TileKey p, const std::string& TileTexture, const std::string& WallTexture);
  static std::string TextureString(std::string_view type, std::int32_t num);

  // --- geometry ---
  std::vector<Vector3> GetVertices(std::int64_t x, std::int64_t z, std::string_view side, bool test) const;
  std::vector<Vector2> GetUV(TileKey p, std::string_view side) const;
  static std::vector<std::int32_t> GetTriangles(std::int32_t nvertices);

  // --- incremental redraw ---
  // Lists the undrawn tiles within range of the rounded position (nearest first) and the
  // drawn ones beyond it; holes are never listed. A position that is not a finite number
  // throws std::invalid_argument and leaves both lists as they were.
  std::int32_t SyncKeys(float fx, float fz, std::int64_t range);
  std::int32_t numSyncKeys() const;
  void ResetSyncKeys(TileKey p);
  void DrawMapStep(VornMapDrawer& drawer);
  void CreateOrUpdateTile(TileKey p, VornMapDrawer& drawer);
  void UpdateTile(std::int64_t x, std::int64_t z, VornMapDrawer& drawer);
  void InvalidTile(std::int64_t x, std::int64_t z);
  void Create(std::int64_t px, std::int64_t pz, std::int64_t range, VornMapDrawer& drawer);

  // --- generation ---
  // A flat grid stamped up and down, smoothed, with ten "tetrahedron" targets and a start
  // tile on ground that reads at least 1. Throws std::invalid_argument for xmax or zmax
  // below 1 or minheight above maxheight, and std::runtime_error when no tile of the
  // grid reads at least 1 after the stamps (so no target or start tile can be placed).
  static std::unique_ptr<VornMap> Random(std::int32_t size, std::int32_t xmax, std::int32_t zmax, float initlevel,
                                         std::int32_t itera, std::int32_t minheight, std::int32_t maxheight,
                                         std::optional<std::uint64_t> seed = std::nullopt);

  std::int64_t startx = 0;
  std::int64_t startz = 0;
  std::int32_t posx = 0;
  std::int32_t posy = 0;
  std::int32_t posz = 0;
  std::optional<std::string> id;
  std::optional<TargetList> targets;
  std::optional<TileList> tiles;
  TileDictionary map;
  float button_height = 0.11f;
  std::optional<TargetList> initialVornTarget;
  bool fulldraw = false;
  bool drawborder = false;
  // Bumped by every change of a height or a texture, so that an owner can tell an edited
  // map from the one it last saved.
  std::uint64_t edits = 0;
  RandomSource rnd;
  std::deque<TileKey> addingKeys;
  std::deque<TileKey> removeKeys;
};

}  // namespace orbwander
