/*
 * Checks that maps written as XML text read back unchanged, that broken files are refused with a
 * stated reason, and that saving replaces a file as a whole. Two routes lead in: ReadDocument
 * parses text directly and applies no level limits, while LoadText goes through a file on disk and
 * VornMap::Load, which turns a failure into a null map and a log message. Many tests then compare
 * the text from VornMapFile::Write with the expected bytes, so attribute order, number format and
 * escaping count as much as values do. Tests that touch the disk work in a TempFolder of their
 * own.
 */
#include "terrain/VornMapFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "compat/Bit.h"
#include "MapBuilders.h"
#include "TempFiles.h"
#include "serial/XmlReader.h"
#include "terrain/VornMap.h"

namespace orbwander {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::TestMap;

// Heights are compared by bit pattern because == calls -0.0 and 0.0 equal, which would hide a lost
// sign.
std::uint32_t Bits(float value) { return compat::bit_cast<std::uint32_t>(value); }

// Loads from text; the log is kept for the reason.
struct Loaded {
  std::unique_ptr<VornMap> map;
  std::string log;
};

// The file is named map.xml on each call, which lets the failure test rebuild the exact path that
// the log message must quote. The log text is taken after Load returns, since str() copies what
// the stream holds at that moment.
Loaded LoadText(const TempFolder& folder, const std::string& bytes) {
  const std::string path = folder.Write("map.xml", bytes);
  std::ostringstream log;
  Loaded loaded;
  loaded.map = VornMap::Load(path, log);
  loaded.log = log.str();
  return loaded;
}

// The shared head ends inside the start tag of the root element, so a body must begin with further
// attributes or with the closing ">", and must bring its own end tag.
std::string Document(const std::string& body) { return std::string(test::kMapHead) + body; }

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no defined order, so the names are sorted before a test compares them
  // with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

// The format itself, with every value it carries (the edge cases hold NaN and 1E+08, which
// no level may).
std::unique_ptr<VornMap> ReadDocument(const std::string& bytes) {
  // A read error is not caught here: broken text reaches the calling test as an exception.
  // Initialize has to run before a test looks tiles up by key through map.map.
  std::unique_ptr<VornMap> map = VornMapFile::Read(bytes);
  map->Initialize();
  return map;
}

TEST(VornMapFile, ReferenceFilesComeBackByteForByte) {
  for (const char* name : {"level_small.xml", "edge_cases.xml"}) {
    const std::string bytes = ReadBytes(TestMap(name));
    // Stops at an unreadable reference file with its name, before the empty text reaches the
    // parser and fails as malformed XML instead.
    ASSERT_FALSE(bytes.empty()) << name;
    EXPECT_EQ(VornMapFile::Write(*ReadDocument(bytes)), bytes) << name;
  }
  // The small level also loads as a level and comes back the same.
  std::ostringstream log;
  const std::unique_ptr<VornMap> level = VornMap::Load(TestMap("level_small.xml"), log);
  ASSERT_NE(level, nullptr) << log.str();
  EXPECT_EQ(VornMapFile::Write(*level), ReadBytes(TestMap("level_small.xml")));
  EXPECT_TRUE(log.str().empty());
}

TEST(VornMapFile, ReadsTheSmallLevel) {
  std::ostringstream log;
  const std::unique_ptr<VornMap> map = VornMap::Load(TestMap("level_small.xml"), log);
  ASSERT_NE(map, nullptr) << log.str();
  EXPECT_EQ(map->startx, 1);
  EXPECT_EQ(map->startz, 1);
  EXPECT_EQ(map->id, "level1");
  EXPECT_FALSE(map->fulldraw);
  ASSERT_EQ(map->tiles->size(), 9u);
  EXPECT_EQ(map->map.size(), 9u);
  const VornTile& raised = map->map.At({2, 0});
  EXPECT_EQ(raised.c, 1.5f);
  EXPECT_TRUE(raised.border);
  EXPECT_FALSE(raised.draw);
  EXPECT_EQ(map->map.At({1, 2}).tutorial, "MOVE");
  // A missing target is kept apart from an empty one: this tile has no value at all, while the
  // second tile of the edge cases holds an empty string.
  EXPECT_FALSE(map->map.At({1, 2}).target.has_value());
  EXPECT_EQ(map->map.At({2, 2}).target, "tetrahedron");
  EXPECT_EQ(map->map.At({2, 2}).tex_tile, "tile-grey");
  EXPECT_EQ(map->map.At({0, 2}).c, -100.0f);
  ASSERT_EQ(map->initialVornTarget->size(), 2u);
  EXPECT_EQ((*map->initialVornTarget)[1]->type, "MOVEObject");
  EXPECT_EQ((*map->initialVornTarget)[1]->x, 0);
  EXPECT_EQ((*map->initialVornTarget)[1]->z, 1);
  ASSERT_EQ(map->targets->size(), 2u);
  // The list elements are shared pointers, so equality here means that both lists hold the same
  // target object, not two equal copies.
  EXPECT_EQ((*map->targets)[0], (*map->initialVornTarget)[0]);
}

TEST(VornMapFile, ReadsTheEdgeCases) {
  const std::unique_ptr<VornMap> map = ReadDocument(ReadBytes(TestMap("edge_cases.xml")));
  EXPECT_EQ(map->id, "edge & <cases>");
  EXPECT_EQ(map->startx, -1);
  EXPECT_TRUE(map->fulldraw);
  EXPECT_TRUE(map->initialVornTarget->empty());
  const VornTile& first = map->map.At({-1, 0});
  // Nine significant digits are enough to single out one float, so these constants can be compared
  // exactly, without a tolerance.
  EXPECT_EQ(first.c, 2.70710683f);
  EXPECT_EQ(first.sw, 0.333333343f);
  EXPECT_EQ(first.se, 5e-6f);
  EXPECT_FALSE(first.tex_wall.has_value());
  const VornTile& second = map->map.At({0, -3});
  EXPECT_EQ(second.nw, 1e8f);
  EXPECT_EQ(second.sw, std::numeric_limits<float>::infinity());
  // NaN compares unequal even to itself, so it takes isnan rather than EXPECT_EQ.
  EXPECT_TRUE(std::isnan(second.se));
  EXPECT_EQ(second.target, "");
  // As a level it is refused, for the first height out of range.
  std::ostringstream log;
  EXPECT_EQ(VornMap::Load(TestMap("edge_cases.xml"), log), nullptr);
  // The same tile also holds 1e8, infinity and NaN in its corners, yet the message names "c": the
  // centre height is reported ahead of them.
  EXPECT_NE(log.str().find("height \"c\" of the 2nd tile (0, -3) is 123456.7, outside what a level may hold"),
            std::string::npos)
      << log.str();
}

TEST(VornMapFile, HeightsSurviveARoundTripBitForBit) {
  // These values strain a decimal round trip: the sign of zero, subnormals such as 3.0e-39, the
  // largest magnitudes and the infinities. The literal 16777217 is 2^24 + 1, which a float cannot
  // hold, so the value stored and compared is 16777216.
  const float specials[] = {
      -0.0f,
      0.0f,
      std::numeric_limits<float>::denorm_min(),
      -std::numeric_limits<float>::denorm_min(),
      std::numeric_limits<float>::min(),
      std::numeric_limits<float>::max(),
      std::numeric_limits<float>::lowest(),
      std::numeric_limits<float>::infinity(),
      -std::numeric_limits<float>::infinity(),
      1e-5f,
      1e7f,
      0.1f,
      1.70710683f,
      16777217.0f,
      3.0e-39f,
  };
  std::vector<float> values(std::begin(specials), std::end(specials));
  // With a fixed seed, a failing value turns up again on the next run with the same standard
  // library.
  std::mt19937 generator(7);
  std::uniform_int_distribution<std::uint32_t> bits;
  // Random bit patterns spread over all exponents, where random real numbers would crowd into the
  // largest ones. NaN is skipped because a bitwise comparison would demand its payload bits back;
  // a tile of its own covers it below.
  while (values.size() < 2000) {
    const float value = compat::bit_cast<float>(bits(generator));
    if (!std::isnan(value)) values.push_back(value);
  }
  VornMap map;
  map.tiles = VornMap::TileList();
  map.initialVornTarget = VornMap::TargetList();
  for (std::size_t i = 0; i < values.size(); i += 4) {
    // The centre stays at 1 because the reader takes c = 0 as a hole and would replace the corners
    // under test with -100. The keys (0, 0), (4, -4), (8, -8) and so on do not repeat.
    auto tile = std::make_shared<VornTile>(static_cast<std::int64_t>(i), -static_cast<std::int64_t>(i), 1.0f);
    tile->nw = values[i];
    // The 2000 values fill 500 tiles exactly, so the modulo does not wrap at this size; it keeps
    // the index valid if the count stops being a multiple of four.
    tile->ne = values[(i + 1) % values.size()];
    tile->sw = values[(i + 2) % values.size()];
    tile->se = values[(i + 3) % values.size()];
    map.tiles->push_back(tile);
  }
  // The constructor copies its height to the four corners, so one argument makes five NaN heights.
  // The key (-5, -5) lies off the diagonal used above.
  auto nanTile = std::make_shared<VornTile>(-5, -5, std::numeric_limits<float>::quiet_NaN());
  map.tiles->push_back(nanTile);

  TempFolder folder;
  const std::string path = folder.File("round.xml");
  VornMapFile::Save(map, path);
  const std::unique_ptr<VornMap> back = ReadDocument(ReadBytes(path));
  ASSERT_EQ(back->tiles->size(), map.tiles->size());
  // Stops one tile early, because the last one is the NaN tile, whose heights are checked by isnan
  // instead of by bits.
  for (std::size_t i = 0; i + 1 < map.tiles->size(); ++i) {
    const VornTile& a = *(*map.tiles)[i];
    const VornTile& b = *(*back->tiles)[i];
    ASSERT_EQ(a.x, b.x);
    ASSERT_EQ(Bits(a.c), Bits(b.c));
    ASSERT_EQ(Bits(a.nw), Bits(b.nw)) << a.nw;
    ASSERT_EQ(Bits(a.ne), Bits(b.ne)) << a.ne;
    ASSERT_EQ(Bits(a.sw), Bits(b.sw)) << a.sw;
    ASSERT_EQ(Bits(a.se), Bits(b.se)) << a.se;
  }
  const VornTile& nan = *back->tiles->back();
  for (float h : {nan.c, nan.nw, nan.ne, nan.sw, nan.se}) EXPECT_TRUE(std::isnan(h));
  // Written again, the file is the same.
  EXPECT_EQ(VornMapFile::Write(*back), ReadBytes(path));
}

TEST(VornMapFile, WritesOnlyWhatIsThere) {
  VornMap map;
  map.startx = -4;
  // Beyond the 32-bit range, so this shows that the start position is held and written in 64 bits.
  map.startz = 9000000000;
  map.posy = -1;
  map.tiles = VornMap::TileList();
  auto plain = std::make_shared<VornTile>(1, 2, 0.11f);
  // A tile built from a key and a height carries "notile" and "nowall" by default, as the second
  // tile's output shows. Resetting the texture is what makes its attribute disappear.
  plain->tex_tile.reset();
  plain->tex_wall = "w\"all";
  auto marked = std::make_shared<VornTile>(1, 2, 1.1f);  // same key: both are written
  // A target that is set but empty is written as an empty element, whereas the first tile, with
  // none set, gets no element and closes itself.
  marked->target = "";
  marked->tutorial = "A<B";
  map.tiles->push_back(plain);
  map.tiles->push_back(marked);
  map.initialVornTarget = VornMap::TargetList();
  // No type is given, so the output has no type attribute, while the untouched z is written as 0.
  auto target = std::make_shared<VornTarget>();
  target->x = -3;
  map.initialVornTarget->push_back(target);
  map.map.Set({9, 9}, std::make_shared<VornTile>(9, 9, 1.0f));  // in the index only: not written
  map.fulldraw = true;

  // The expected text also fixes the order: target before tutorial inside a tile, and fulldraw
  // last. Heights take a short decimal form, 0.11 rather than the longer expansion of the nearest
  // float. Quotes and "<" are escaped.
  EXPECT_EQ(
      VornMapFile::Write(map),
      Document(R"( x_start="-4" z_start="9000000000" x_pos="0" y_pos="-1" z_pos="0"><tiles>)"
               R"(<tile x="1" z="2" c="0.11" nw="0.11" ne="0.11" sw="0.11" se="0.11" tex_wall="w&quot;all" />)"
               R"(<tile x="1" z="2" c="1.1" nw="1.1" ne="1.1" sw="1.1" se="1.1" tex_tile="notile" tex_wall="nowall">)"
               R"(<target /><tutorial>A&lt;B</tutorial></tile></tiles>)"
               R"(<targets><target x="-3" z="0" /></targets><fulldraw>true</fulldraw></VornMap>)"));

  // A list that is not set leaves its element out, and an empty list gives an empty element. The
  // difference matters on the way back, because Load refuses a file that lacks either tiles or
  // targets.
  VornMap bare;
  EXPECT_EQ(VornMapFile::Write(bare),
            Document(R"( x_start="0" z_start="0" x_pos="0" y_pos="0" z_pos="0"><fulldraw>false</fulldraw></VornMap>)"));
  bare.tiles = VornMap::TileList();
  bare.initialVornTarget = VornMap::TargetList();
  EXPECT_EQ(VornMapFile::Write(bare), Document(R"( x_start="0" z_start="0" x_pos="0" y_pos="0" z_pos="0">)"
                                               R"(<tiles /><targets /><fulldraw>false</fulldraw></VornMap>)"));
}

TEST(VornMapFile, GetXmlIsTheIndentedText) {
  VornMap map;
  map.id = "a";
  map.tiles = VornMap::TileList{std::make_shared<VornTile>(0, 0, 1.0f)};
  map.tiles->front()->tutorial = "MOVE";
  map.initialVornTarget = VornMap::TargetList();
  // Unlike Write, which sets elements back to back, GetXml puts them on lines of their own with
  // two spaces per level. The text "MOVE" stays tight between its tags, since whitespace added
  // there would become part of the value, and no line break follows the last tag.
  EXPECT_EQ(VornMap::GetXml(map),
            "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n"
            "<VornMap xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" x_start=\"0\" z_start=\"0\" x_pos=\"0\" "
            "y_pos=\"0\" z_pos=\"0\" id=\"a\">\n"
            "  <tiles>\n"
            "    <tile x=\"0\" z=\"0\" c=\"1\" nw=\"1\" ne=\"1\" sw=\"1\" se=\"1\" tex_tile=\"notile\" "
            "tex_wall=\"nowall\">\n"
            "      <tutorial>MOVE</tutorial>\n"
            "    </tile>\n"
            "  </tiles>\n"
            "  <targets />\n"
            "  <fulldraw>false</fulldraw>\n"
            "</VornMap>");
}

TEST(VornMapFile, ReaderToleratesWhatOtherWritersDo) {
  TempFolder folder;
  // Mixes several liberties in one level: targets ahead of tiles, tutorial ahead of target,
  // unknown elements and attributes, a plus sign, spaces around a number and "1" for true. The
  // root also leaves out z_start and the position attributes.
  const std::string text =
      "<?xml version=\"1.0\"?>\n"
      "<!-- hand-edited -->\n"
      "<VornMap id=\"x\" extra=\"1\" x_start=\" 2 \">\n"
      "  <note>ignored</note>\n"
      "  <targets>\n"
      "    <target type=\"tetrahedron\" x=\"+1\" />\n"
      "    <other />\n"
      "  </targets>\n"
      "  <tiles>\n"
      "    <tile x=\"1\" z=\"1\" c=\"2\" unknown=\"q\"><tutorial>T</tutorial><target>G</target><more /></tile>\n"
      "    <tile x=\"2\" z=\"1\" nw=\"5\" ne=\"5\" sw=\"5\" se=\"5\" />\n"
      "    <tile x=\"3\" z=\"1\" c=\"0\" nw=\"5\" />\n"
      "    <tile x=\"4\" z=\"1\" c=\"\n1E2\t\" />\n"
      "  </tiles>\n"
      "  <fulldraw>1</fulldraw>\n"
      "</VornMap>\n";
  const Loaded loaded = LoadText(folder, text);
  ASSERT_NE(loaded.map, nullptr) << loaded.log;
  const VornMap& map = *loaded.map;
  EXPECT_EQ(map.id, "x");
  EXPECT_EQ(map.startx, 2);
  EXPECT_TRUE(map.fulldraw);
  ASSERT_EQ(map.initialVornTarget->size(), 1u);
  EXPECT_EQ(map.initialVornTarget->front()->x, 1);
  const VornTile& first = map.map.At({1, 1});
  EXPECT_EQ(first.c, 2.0f);
  EXPECT_EQ(first.nw, 0.0f);  // missing attributes keep the constructor's value
  // A texture missing from the file stays unset; the "notile" of a tile built in code is not
  // filled in.
  EXPECT_FALSE(first.tex_tile.has_value());
  EXPECT_EQ(first.tutorial, "T");
  EXPECT_EQ(first.target, "G");
  for (const TileKey key : {TileKey{2, 1}, TileKey{3, 1}}) {  // no "c", and c = 0: holes
    const VornTile& hole = map.map.At(key);
    // Being a hole overrides corners that the file does give: tile (2, 1) lists 5 for all four and
    // still reads as -100.
    for (float h : {hole.c, hole.nw, hole.ne, hole.sw, hole.se}) EXPECT_EQ(h, -100.0f);
  }
  // The value is written as a line break, 1E2 and a tab. The whitespace around it is dropped and
  // the exponent form is accepted, giving 100.
  EXPECT_EQ(map.map.At({4, 1}).c, 100.0f);
  EXPECT_TRUE(loaded.log.empty());
}

// Writing goes through the tiles list and not the index, so a tile hidden by a later one with the
// same key is still saved. Here the list keeps both tiles in file order while the index holds one.
TEST(VornMapFile, DuplicateKeysAndNoIdSurviveARoundTrip) {
  TempFolder folder;
  const std::string text =
      Document(R"( x_start="0" z_start="0" x_pos="0" y_pos="0" z_pos="0"><tiles>)"
               R"(<tile x="1" z="1" c="2" nw="2" ne="2" sw="2" se="2" tex_tile="tile-red" tex_wall="wall-white" />)"
               R"(<tile x="1" z="1" c="3" nw="3" ne="3" sw="3" se="3" tex_tile="tile-grey" tex_wall="wall-white" />)"
               R"(</tiles><targets /><fulldraw>false</fulldraw></VornMap>)");
  const Loaded loaded = LoadText(folder, text);
  ASSERT_NE(loaded.map, nullptr) << loaded.log;
  EXPECT_FALSE(loaded.map->id.has_value());
  EXPECT_EQ(loaded.map->map.size(), 1u);
  EXPECT_EQ(loaded.map->map.At({1, 1}).c, 3.0f);  // the later one
  EXPECT_EQ(loaded.map->tiles->size(), 2u);
  EXPECT_EQ(VornMapFile::Write(*loaded.map), text);
}

TEST(VornMapFile, LoadFailuresGiveNoneAndSayWhy) {
  // Each case pairs the bytes of a file with a piece of the log message they must cause; "what"
  // labels the case in a failure.
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  // Eleven good tiles come before the bad one so that the message has to say "12th", where a
  // suffix chosen by the last digit alone would give "12nd". The comma in "1,5" is no decimal
  // point in this format.
  std::string twelveTiles;
  for (int i = 0; i < 11; ++i) twelveTiles += "<tile x=\"" + std::to_string(i) + "\" z=\"0\" c=\"1\" />";
  twelveTiles += "<tile x=\"11\" z=\"0\" c=\"1,5\" />";
  // Some of these sit just past a limit. The target's z of 3000000000 exceeds 2147483647, the
  // largest signed 32-bit number. Character 1 is not allowed in XML 1.0 even as a reference, byte
  // FF does not occur in UTF-8, and C3 opens a two-byte sequence that the quote after it cuts
  // short.
  const Case cases[] = {
      {"no targets", Document(R"( x_start="0"><tiles /><fulldraw>false</fulldraw></VornMap>)"),
       "the element \"targets\" is missing"},
      {"no tiles", Document(R"( x_start="0"><targets /></VornMap>)"), "the element \"tiles\" is missing"},
      {"other root", "<Foo><tiles /><targets /></Foo>", "the root element is \"Foo\", not \"VornMap\""},
      {"case matters", "<vornmap><tiles /><targets /></vornmap>", "the root element is \"vornmap\", not \"VornMap\""},
      {"bad tile number", "<VornMap><tiles>" + twelveTiles + "</tiles><targets /></VornMap>",
       "bad number \"1,5\" in attribute \"c\" of the 12th tile"},
      {"bad key", "<VornMap><tiles><tile x=\"1.5\" /></tiles><targets /></VornMap>",
       "bad number \"1.5\" in attribute \"x\" of the 1st tile"},
      {"bad target", "<VornMap><tiles /><targets><target /><target z=\"3000000000\" /></targets></VornMap>",
       "bad number \"3000000000\" in attribute \"z\" of the 2nd target"},
      {"bad root number", "<VornMap x_pos=\"abc\"><tiles /><targets /></VornMap>",
       "bad number \"abc\" in attribute \"x_pos\" of the root element"},
      {"bad fulldraw", "<VornMap><tiles /><targets /><fulldraw>yes</fulldraw></VornMap>",
       "bad boolean \"yes\" in element \"fulldraw\""},
      {"not well-formed", "<VornMap><tiles></VornMap>", "XML is not well-formed"},
      {"empty file", "", "XML is not well-formed"},
      {"in a namespace", "<VornMap xmlns=\"urn:x\"><tiles /><targets /></VornMap>",
       "the root element is in the namespace \"urn:x\""},
      {"control character", "<VornMap><tiles><tile><tutorial>a&#1;</tutorial></tile></tiles><targets /></VornMap>",
       "text that XML cannot carry in element \"tutorial\" of the 1st tile"},
      {"broken UTF-8", "<VornMap id=\"a\xFF\"><tiles /><targets /></VornMap>",
       "text that XML cannot carry in attribute \"id\" of the root element"},
      {"broken texture", "<VornMap><tiles><tile /><tile tex_wall=\"\xC3\" /></tiles><targets /></VornMap>",
       "text that XML cannot carry in attribute \"tex_wall\" of the 2nd tile"},
      // XML that is not well-formed, though in the writer's layout otherwise.
      {"repeated height",
       Document(R"( x_start="1" z_start="1"><tiles><tile x="1" z="1" c="1" c="5" /></tiles>)"
                R"(<targets /><fulldraw>false</fulldraw></VornMap>)"),
       "attribute \"c\" appears twice in element \"tile\""},
      {"second root", Document(R"(><tiles /><targets /><fulldraw>false</fulldraw></VornMap><VornMap />)"),
       "a second root element \"VornMap\" follows the first"},
      {"text after the root", Document(R"(><tiles /><targets /><fulldraw>false</fulldraw></VornMap>level)"),
       "text after the root element"},
      {"undeclared prefix", Document(R"(><tiles><tile x="1" z="1" p:c="5" /></tiles><targets /></VornMap>)"),
       "the prefix \"p\" of \"p:c\" is not declared"},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    const Loaded loaded = LoadText(folder, c.bytes);
    EXPECT_EQ(loaded.map, nullptr) << c.what;
    EXPECT_NE(loaded.log.find(c.reason), std::string::npos) << c.what << ": " << loaded.log;
    // Searching backwards from position 0 can match at the very start only, so this demands that
    // the log opens with the path and has no other message ahead of it.
    EXPECT_EQ(loaded.log.rfind("Cannot load map file \"" + folder.File("map.xml") + "\": ", 0), 0u) << loaded.log;
  }
}

TEST(VornMapFile, DamagedFilesFailCleanly) {
  // Bytes of the reference files flipped, dropped and cut: every result is a map that can
  // be written again or a read error, never another exception or a crash (the sanitizer
  // build checks memory).
  std::mt19937 generator(2024);
  // Both counts must end above zero, otherwise the test could pass while exercising just one of
  // the two outcomes.
  int loaded = 0;
  int refused = 0;
  for (const char* name : {"level_small.xml", "edge_cases.xml"}) {
    const std::string original = ReadBytes(TestMap(name));
    ASSERT_FALSE(original.empty());
    std::uniform_int_distribution<std::size_t> position(0, original.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 1500; ++i) {
      std::string bytes = original;
      // The kinds of damage take turns, 500 of each per file: one byte overwritten, up to eight
      // bytes removed, or the end cut off. Erase stops at the end of the string by itself, and a
      // cut may leave nothing at all.
      switch (i % 3) {
        case 0: bytes[position(generator)] = static_cast<char>(byte(generator)); break;
        case 1: bytes.erase(position(generator), 1 + position(generator) % 8); break;
        default: bytes.resize(position(generator)); break;
      }
      try {
        std::unique_ptr<VornMap> map = VornMapFile::Read(bytes);
        map->Initialize();
        // Exceptions other than XmlReadError leave the try block and fail the test. The reader
        // therefore has to refuse any text that Write would throw for.
        VornMapFile::Write(*map);  // what loads can be saved again
        ++loaded;
      } catch (const XmlReadError&) {
        ++refused;
      }
    }
  }
  EXPECT_GT(loaded, 0);
  EXPECT_GT(refused, 0);
}

TEST(VornMapFile, MissingFileGivesNoneSilently) {
  TempFolder folder;
  std::ostringstream log;
  EXPECT_EQ(VornMap::Load(folder.File("absent.xml"), log), nullptr);
  // Must stand before the second Load, which writes to the same log. A missing file is reported by
  // the null result alone, while a path that exists but is no file gets a message.
  EXPECT_TRUE(log.str().empty());

  EXPECT_EQ(VornMap::Load(folder.File(""), log), nullptr);  // the folder itself
  EXPECT_NE(log.str().find("not a regular file"), std::string::npos) << log.str();
}

TEST(VornMapFile, SaveReplacesTheFileWholeOrReportsThePath) {
  TempFolder folder;
  const std::string path = folder.Write("level1.xml", "old");
  VornMap map;
  map.tiles = VornMap::TileList();
  map.initialVornTarget = VornMap::TargetList();
  VornMapFile::Save(map, path);
  EXPECT_EQ(ReadBytes(path), VornMapFile::Write(map));
  EXPECT_EQ(FolderEntries(folder.File("")), std::vector<std::string>{"level1.xml"});  // no temporary file left
#if !defined(__EMSCRIPTEN__)  // Emscripten's umask is a value of its own, not the system's
  // Made like any other file: the mode is 0666 less the umask, not a temporary file's 0600.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // The umask can be read only by setting it, so it was zero for the whole process until the call
  // above put it back.
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The mask 0777 strips the file type from st_mode and leaves the permission bits. With a umask
  // of 022, for example, the file must have mode 0644.
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
#endif

  // Save does not create missing folders; it throws, and the message must contain the full path so
  // that the user can tell which file was not saved.
  const std::string unwritable = folder.File("no/such/folder/level.xml");
  try {
    VornMapFile::Save(map, unwritable);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find(unwritable), std::string::npos) << error.what();
  }
}

TEST(VornMapFile, AFailedSaveLeavesTheOldStateAndNoTemporaryFile) {
  TempFolder folder;
  // A folder where the file should go: the write succeeds and the rename fails.
  const std::string path = folder.File("level1.xml");
  // Makes the target path itself a folder with something in it, which a rename of a plain file
  // cannot replace.
  std::filesystem::create_directories(path + "/inside");
  VornMap map;
  map.tiles = VornMap::TileList();
  map.initialVornTarget = VornMap::TargetList();
  try {
    VornMapFile::Save(map, path);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
  }
  EXPECT_TRUE(std::filesystem::is_directory(path + "/inside"));
  // A temporary file left beside the target after the failed rename would show up as a second
  // entry.
  EXPECT_EQ(FolderEntries(folder.File("")), std::vector<std::string>{"level1.xml"});
}

TEST(VornMapFile, SavesAtTheSameTimeEachWriteAWholeFile) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  GTEST_SKIP() << "a build without threads saves one file at a time";
#endif
  // Each save has a temporary file of its own: whichever rename comes last, the file is
  // one whole document, never a mix or a half.
  TempFolder folder;
  const std::string path = folder.File("level1.xml");
  constexpr int kSavers = 3;
  constexpr int kSaves = 4;
  std::vector<std::string> documents;
  std::vector<VornMap> maps(kSavers);
  for (int i = 0; i < kSavers; ++i) {
    maps[i].id = "saver " + std::to_string(i);
    maps[i].tiles = VornMap::TileList();
    // Row, id and heights set the three documents apart or give them bulk: z is the saver's
    // number, and 2000 tiles make a text long enough for a mixture of two saves to show.
    for (int t = 0; t < 2000; ++t) maps[i].tiles->push_back(std::make_shared<VornTile>(t, i, 1.0f + t));
    maps[i].initialVornTarget = VornMap::TargetList();
    documents.push_back(VornMapFile::Write(maps[i]));
  }
  std::vector<std::thread> savers;
  std::atomic<int> failures{0};
  for (int i = 0; i < kSavers; ++i) {
    // The saver's number is captured by value because the loop changes it while threads run; the
    // rest is shared by reference and outlives them through the joins below. Exceptions are caught
    // inside, since one escaping a thread ends the whole process.
    savers.emplace_back([&, i] {
      for (int n = 0; n < kSaves; ++n) {
        try {
          VornMapFile::Save(maps[i], path);
        } catch (const std::exception&) {
          ++failures;
        }
      }
    });
  }
  for (std::thread& saver : savers) saver.join();
  EXPECT_EQ(failures, 0);
  const std::string bytes = ReadBytes(path);
  // Which saver comes last is left open, so the file may equal any one of the three documents, but
  // it must equal one completely.
  EXPECT_NE(std::find(documents.begin(), documents.end(), bytes), documents.end());
  EXPECT_EQ(FolderEntries(folder.File("")), std::vector<std::string>{"level1.xml"});
}

TEST(VornMapFile, WriterRefusesTextsThatXmlCannotCarry) {
  VornMap map;
  map.tiles = VornMap::TileList{std::make_shared<VornTile>(0, 0, 1.0f)};
  // Below the space character, XML 1.0 allows just tab, line feed and carriage return. Write
  // throws on the bell character instead of producing a file that the reader would refuse.
  map.tiles->front()->tutorial = std::string("bell\x07");
  EXPECT_THROW(VornMapFile::Write(map), XmlWriteError);
}

}  // namespace
}  // namespace orbwander
