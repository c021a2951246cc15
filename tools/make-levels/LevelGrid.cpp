/*
 * Turns a text design into a map in two stages. Grid first checks the shape of the drawing and
 * reads the legend, so that later lookups can index rows and columns directly. BuildLevel then
 * walks the characters row by row, has MakeTile work out heights and textures, and collects the
 * start and the targets. Errors at either stage leave as a DesignError, and the map is initialised
 * only once everything is in it.
 */
#include "LevelGrid.h"

#include <cstdint>
#include <map>
#include <string>

#include "terrain/VornMap.h"
#include "terrain/VornTarget.h"
#include "terrain/VornTile.h"

namespace orbwander::tools {

namespace {

// The same height as the digit '2', so '.' and '2' make identical ground.
constexpr float kBaseHeight = 1.0f;
constexpr float kHalfUnit = 0.5f;

// Flat ground, raised ground and slopes each have their own look.
constexpr const char* kGroundTile = "tile-red";
constexpr const char* kGroundWall = "wall-white";
constexpr const char* kRaisedTile = "tile-grey";
constexpr const char* kRaisedWall = "wall-bluelight";
constexpr const char* kSlopeTile = "tile-orange";
constexpr const char* kSlopeWall = "wall-yellow";

// Keeps a reference to the design, which must outlive the grid.
class Grid {
 public:
  explicit Grid(const LevelDesign& design) : design_(design) {
    // Must come first: the row checks below and width() read terrain[0].
    if (design.terrain.empty()) Fail("has no terrain");
    for (std::size_t row = 0; row < design.terrain.size(); ++row) {
      if (design.terrain[row].size() != design.terrain[0].size())
        Fail("terrain row " + std::to_string(row) + " differs in length");
    }
    // An empty pieces list passes here and reads as '.' everywhere, so BuildLevel then fails for
    // want of a start.
    if (!design.pieces.empty() && design.pieces.size() != design.terrain.size())
      Fail("pieces and terrain differ in rows");
    for (std::size_t row = 0; row < design.pieces.size(); ++row) {
      if (design.pieces[row].size() != design.terrain[row].size())
        Fail("pieces row " + std::to_string(row) + " differs in length");
    }
    for (const std::string& entry : design.legend) {
      if (entry.size() < 2) Fail("legend entry \"" + entry + "\" names no type");
      // "Ttetrahedron" maps 'T' to "tetrahedron"; a later entry with the same character replaces
      // the earlier one.
      legend_[entry[0]] = entry.substr(1);
    }
  }

  [[noreturn]] void Fail(const std::string& what) const {
    throw DesignError("level " + std::to_string(design_.number) + ": " + what);
  }
  [[noreturn]] void FailAt(int x, int z, const std::string& what) const {
    Fail(what + " at x " + std::to_string(x) + ", z " + std::to_string(z));
  }

  int width() const { return static_cast<int>(design_.terrain[0].size()); }
  int depth() const { return static_cast<int>(design_.terrain.size()); }
  // Outside the grid counts as a hole, which is what stops the scans in SlopeEdges at the border.
  char At(int x, int z) const {
    if (x < 0 || z < 0 || x >= width() || z >= depth()) return ' ';
    return design_.terrain[static_cast<std::size_t>(z)][static_cast<std::size_t>(x)];
  }
  // Unlike At, this has no bounds check: x and z must lie inside the grid.
  char PieceAt(int x, int z) const {
    if (design_.pieces.empty()) return '.';
    return design_.pieces[static_cast<std::size_t>(z)][static_cast<std::size_t>(x)];
  }
  const std::map<char, std::string>& legend() const { return legend_; }

  static bool IsSlope(char c) { return c == '>' || c == 'v'; }
  static bool IsFlat(char c) { return c == '.' || (c >= '1' && c <= '9'); }

  // '3' gives 1.5. Holes and slope characters fail, so a '>' run cannot end against a 'v'.
  float FlatHeight(int x, int z) const {
    const char c = At(x, z);
    if (c == '.') return kBaseHeight;
    if (c >= '1' && c <= '9') return static_cast<float>(c - '0') * kHalfUnit;
    FailAt(x, z, std::string("a slope needs flat ground at its end, found '") + c + "'");
  }

  // Heights of the edges of a slope tile, from the flat tiles at the two ends of its run.
  std::pair<float, float> SlopeEdges(int x, int z, int dx, int dz) const {
    const char kind = At(x, z);
    // Counts the tiles of the same run before this one, then those after it; the tiles just past
    // both ends must be flat.
    int first = 0;
    while (At(x - dx * (first + 1), z - dz * (first + 1)) == kind) ++first;
    int last = 0;
    while (At(x + dx * (last + 1), z + dz * (last + 1)) == kind) ++last;
    const int length = first + last + 1;
    const float from = FlatHeight(x - dx * (first + 1), z - dz * (first + 1));
    const float to = FlatHeight(x + dx * (last + 1), z + dz * (last + 1));
    // In ".>>>>6" the ends are 1 and 3 over four tiles, a step of 0.5. The third slope tile has
    // first = 2 and gets edges 2.0 and 2.5, so its far edge is the next tile's near edge.
    const float step = (to - from) / static_cast<float>(length);
    return {from + step * static_cast<float>(first), from + step * static_cast<float>(first + 1)};
  }

 private:
  const LevelDesign& design_;
  std::map<char, std::string> legend_;
};

std::shared_ptr<VornTile> MakeTile(const Grid& grid, int x, int z) {
  const char c = grid.At(x, z);
  auto tile = std::make_shared<VornTile>();
  tile->x = x;
  tile->z = z;
  if (Grid::IsFlat(c)) {
    const float h = grid.FlatHeight(x, z);
    tile->c = tile->nw = tile->ne = tile->sw = tile->se = h;
    // Strictly above the base: '1' lies lower but still gets the ground look.
    const bool raised = h > kBaseHeight;
    tile->tex_tile = raised ? kRaisedTile : kGroundTile;
    tile->tex_wall = raised ? kRaisedWall : kGroundWall;
  } else if (c == '>') {
    const auto [west, east] = grid.SlopeEdges(x, z, 1, 0);
    tile->nw = tile->sw = west;
    tile->ne = tile->se = east;
    tile->c = (west + east) * 0.5f;
    tile->tex_tile = kSlopeTile;
    tile->tex_wall = kSlopeWall;
  } else if (c == 'v') {
    const auto [north, south] = grid.SlopeEdges(x, z, 0, 1);
    tile->nw = tile->ne = north;
    tile->sw = tile->se = south;
    tile->c = (north + south) * 0.5f;
    tile->tex_tile = kSlopeTile;
    tile->tex_wall = kSlopeWall;
  } else {
    // Holes do not get this far, since BuildLevel skips them.
    grid.FailAt(x, z, std::string("unknown terrain character '") + c + "'");
  }
  return tile;
}

}  // namespace

std::unique_ptr<VornMap> BuildLevel(const LevelDesign& design) {
  const Grid grid(design);
  auto map = std::make_unique<VornMap>(0);
  map->id = "level" + std::to_string(design.number);
  // Both lists must exist before the loop adds to them, and they stay present, if empty, for a
  // level without targets.
  map->tiles.emplace();
  map->initialVornTarget.emplace();
  bool started = false;
  for (int z = 0; z < grid.depth(); ++z) {
    for (int x = 0; x < grid.width(); ++x) {
      const char terrain = grid.At(x, z);
      if (terrain != ' ') map->tiles->push_back(MakeTile(grid, x, z));
      const char piece = grid.PieceAt(x, z);
      if (piece == '.' || piece == ' ') continue;
      // Tested before the start is handled, so an 'S' over a hole is refused too.
      if (terrain == ' ') grid.FailAt(x, z, std::string("piece '") + piece + "' over a hole");
      if (piece == 'S') {
        if (started) grid.FailAt(x, z, "a second start");
        started = true;
        map->startx = x;
        map->startz = z;
        // The start sets the map's start position only; it becomes no target and needs no legend
        // entry.
        continue;
      }
      const auto type = grid.legend().find(piece);
      if (type == grid.legend().end()) grid.FailAt(x, z, std::string("piece '") + piece + "' not in the legend");
      auto target = std::make_shared<VornTarget>();
      target->x = x;
      target->z = z;
      target->type = type->second;
      map->initialVornTarget->push_back(std::move(target));
    }
  }
  if (!started) grid.Fail("has no start 'S'");
  // Runs last, when tiles, targets and start are all in place.
  map->Initialize();
  return map;
}

}  // namespace orbwander::tools
