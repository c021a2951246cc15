/*
 * Pins down which coordinates and heights a level may hold, and that a refusal names the offending
 * value. Level and Tile build the XML from strings, so a case can carry text such as NaN, INF or a
 * number far out of range. The refusal and edge tests run each document twice, once in the
 * scanner's form and once with a comment that sends it to the full reader, because both ways must
 * end alike. The last two tests call VornMapLimits directly on maps and tiles built in memory.
 */
#include "terrain/VornMapLimits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "TempFiles.h"
#include "serial/XmlReader.h"
#include "terrain/VornMap.h"
#include "terrain/VornMapFile.h"

namespace orbwander {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::TestMap;

// A level in the writer's layout, which the scanner takes, with one tile that is given here
// and a plain one before it.
std::string Level(const std::string& start, const std::string& tile, const std::string& target = "") {
  // The head ends inside the root's start tag, so the start attributes follow it directly. The
  // plain tile at (1, 1) comes first, which makes the tile passed in the second one and is why the
  // expected messages say "2nd tile".
  return std::string(test::kMapHead) + " " + start + R"( x_pos="0" y_pos="0" z_pos="0" id="level1"><tiles>)" +
         R"(<tile x="1" z="1" c="1" nw="1" ne="1" sw="1" se="1" tex_tile="tile-red" tex_wall="wall-white" />)" + tile +
         "</tiles><targets>" + target + "</targets><fulldraw>false</fulldraw></VornMap>";
}

// The corner argument goes into se alone while nw, ne and sw stay 1, so a message about a corner
// can only name se.
std::string Tile(const std::string& x, const std::string& z, const std::string& c, const std::string& corner) {
  return R"(<tile x=")" + x + R"(" z=")" + z + R"(" c=")" + c + R"(" nw="1" ne="1" sw="1" se=")" + corner +
         R"(" tex_tile="tile-red" tex_wall="wall-white" />)";
}

const std::string kStart = R"(x_start="1" z_start="1")";

// The same document in a form that the scanner leaves to the full reader (a comment).
std::string ForTheFullReader(const std::string& bytes) {
  std::string changed = bytes;
  // Without a tiles element, find would give npos and insert would throw std::out_of_range, so a
  // document can't slip through unchanged.
  changed.insert(changed.find("<tiles>"), "<!-- by hand -->");
  return changed;
}

// Gives the log of a refused file. The text for a loaded file holds none of the expected reasons,
// so a level that loads by mistake fails the search and shows up in the message.
std::string LoadError(const TempFolder& folder, const std::string& bytes) {
  const std::string path = folder.Write("level1.xml", bytes);
  std::ostringstream log;
  if (VornMap::Load(path, log)) return "(loaded)";
  return log.str();
}

TEST(VornMapLimits, RefusesWhatNoLevelCanHoldAndNamesIt) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  // Reasons are matched as parts of the log, so most stop after the value. 10000.001 sits close to
  // the edge: the nearest float is about 10000.00098, still above 10000. The two 64-bit extremes
  // are valid integers, so it is the range that refuses them, and a check that negated
  // -9223372036854775808 would overflow.
  const Case cases[] = {
      {"NaN corner", Level(kStart, Tile("2", "1", "1", "NaN")),
       R"(height "se" of the 2nd tile (2, 1) is NaN, outside what a level may hold (from -10000 to 10000))"},
      {"infinite centre", Level(kStart, Tile("2", "1", "INF", "1")), R"(height "c" of the 2nd tile (2, 1) is INF)"},
      {"minus infinity", Level(kStart, Tile("2", "1", "1", "-INF")), R"(height "se" of the 2nd tile (2, 1) is -INF)"},
      {"huge height", Level(kStart, Tile("2", "1", "2E+38", "1")), R"(height "c" of the 2nd tile (2, 1) is 2E+38)"},
      {"just too high", Level(kStart, Tile("2", "1", "1", "10000.001")),
       R"(height "se" of the 2nd tile (2, 1) is 10000.001)"},
      {"just too deep", Level(kStart, Tile("2", "1", "1", "-10001")),
       R"(height "se" of the 2nd tile (2, 1) is -10001)"},
      {"far tile", Level(kStart, Tile("100001", "1", "1", "1")),
       R"(attribute "x" of the 2nd tile (100001, 1) is 100001, outside what a level may hold (from -100000 to 100000))"},
      {"far tile north", Level(kStart, Tile("3", "-9223372036854775808", "1", "1")),
       R"(attribute "z" of the 2nd tile (3, -9223372036854775808) is -9223372036854775808)"},
      {"far start", Level(R"(x_start="9223372036854775807" z_start="1")", ""),
       R"(the start's "x_start" is 9223372036854775807)"},
      {"far start south", Level(R"(x_start="1" z_start="100001")", ""), R"(the start's "z_start" is 100001)"},
      {"far target", Level(kStart, "", R"(<target x="1" z="1" type="tetrahedron" /><target x="-100001" z="1" />)"),
       R"(attribute "x" of the 2nd target is -100001)"},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    for (const bool full : {false, true}) {
      const std::string bytes = full ? ForTheFullReader(c.bytes) : c.bytes;
      const std::string error = LoadError(folder, bytes);
      EXPECT_NE(error.find(c.reason), std::string::npos)
          << c.what << (full ? " (full reader)" : " (scanner)") << ": " << error;
      // The format alone still carries it: tools can copy such a file unchanged.
      EXPECT_NO_THROW(VornMapFile::Read(bytes)) << c.what;
      EXPECT_THROW(VornMapFile::ReadLevel(bytes), XmlReadError) << c.what;
    }
  }
}

TEST(VornMapLimits, AdmitsTheEdgesOfTheRangeAndHoles) {
  TempFolder folder;
  // The limits themselves are allowed: 100000 and -100000 for keys, 10000 and -10000 for heights.
  // 1E-45 and -0 lie inside the range and must pass too.
  const std::string bytes =
      Level(R"(x_start="-100000" z_start="100000")",
            Tile("100000", "-100000", "10000", "-10000") + Tile("-100000", "100000", "-100", "-100") +
                Tile("5", "5", "-10000", "1E-45") + Tile("6", "5", "-0", "0.11"),
            R"(<target x="100000" z="-100000" type="tetrahedron" />)");
  for (const std::string& form : {bytes, ForTheFullReader(bytes)}) {
    const std::string path = folder.Write("level1.xml", form);
    std::ostringstream log;
    const std::unique_ptr<VornMap> map = VornMap::Load(path, log);
    ASSERT_NE(map, nullptr) << log.str();
    EXPECT_EQ(map->map.At({100000, -100000}).c, 10000.0f);
    EXPECT_EQ(map->map.At({5, 5}).c, -100.0f);  // a centre below 0 is a hole
    EXPECT_EQ(map->startx, -100000);
  }
}

TEST(VornMapLimits, EverythingTheGameWritesLoadsAgain) {
  // The packaged levels, the reference level and generated terrain of many seeds.
  TempFolder folder;
  std::vector<std::string> paths{TestMap("level_small.xml")};
  const std::filesystem::path packaged = std::filesystem::path(ORBWANDER_TEST_DATA) / "../../assets/levels";
  for (const auto& entry : std::filesystem::directory_iterator(packaged)) paths.push_back(entry.path().string());
  // Guards against an empty levels folder, with which the loop below would try the reference level
  // alone and pass.
  EXPECT_GE(paths.size(), 11u);
  for (const std::string& path : paths) {
    std::ostringstream log;
    EXPECT_NE(VornMap::Load(path, log), nullptr) << path << ": " << log.str();
  }
  for (std::uint64_t seed = 1; seed <= 30; ++seed) {
    const std::unique_ptr<VornMap> generated = VornMap::Random(50, 50, 50, 1.0f, 20, -4, 7, seed);
    const std::string path = folder.File("generated.xml");
    VornMapFile::Save(*generated, path);
    std::ostringstream log;
    EXPECT_NE(VornMap::Load(path, log), nullptr) << "seed " << seed << ": " << log.str();
  }
}

TEST(VornMapLimits, CountsTheTilesOfTheFile) {
  VornMap map;
  // All entries point to one tile, so 4194304 of them cost only a list of pointers. The count is
  // thus the length of the list, not the number of distinct tiles or keys.
  map.tiles = VornMap::TileList(VornMapLimits::kTiles, std::make_shared<VornTile>(0, 0, 1.0f));
  map.initialVornTarget = VornMap::TargetList();
  EXPECT_NO_THROW(VornMapLimits::Check(map));
  map.tiles->push_back(map.tiles->front());
  try {
    VornMapLimits::Check(map);
    ADD_FAILURE() << "one tile too many was taken";
  } catch (const XmlReadError& error) {
    EXPECT_NE(std::string(error.what())
                  .find("the number of tiles is 4194305, outside what a level may hold (at most "
                        "4194304)"),
              std::string::npos)
        << error.what();
  }
}

TEST(VornMapLimits, TileFitsLooksAtTheKeyAndEveryHeight) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    std::int64_t x;
    float c, nw, ne, sw, se;
    bool fits;
  };
  // Each refused row has one bad value among good ones, so a check that skipped that field would
  // fail here. NaN compares false with everything, so a test of the form h < min || h > max would
  // let it through.
  const Case cases[] = {
      {0, 1, 1, 1, 1, 1, true},
      {-100000, -100, -100, -100, -100, -100, true},
      {100001, 1, 1, 1, 1, 1, false},
      {0, nan, 1, 1, 1, 1, false},
      {0, 1, nan, 1, 1, 1, false},
      {0, 1, 1, 1e5f, 1, 1, false},
      {0, 1, 1, 1, -1e5f, 1, false},
      {0, 1, 1, 1, 1, std::numeric_limits<float>::infinity(), false},
      {0, 10000, -10000, 0, -0.0f, 1e-45f, true},
  };
  for (const Case& c : cases) {
    VornTile tile(c.x, 0, 1.0f);
    tile.c = c.c;
    tile.nw = c.nw;
    tile.ne = c.ne;
    tile.sw = c.sw;
    tile.se = c.se;
    EXPECT_EQ(VornMapLimits::TileFits(tile), c.fits)
        << c.x << " " << c.c << " " << c.nw << " " << c.ne << " " << c.sw << " " << c.se;
  }
}

}  // namespace
}  // namespace orbwander
