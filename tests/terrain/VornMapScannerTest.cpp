/*
 * Holds the quick scanner to the full reader: whenever the scanner returns a map, the full reader
 * must accept the same bytes and produce the same map, floats to the bit. The scanner may decline
 * by returning null, which is no error but leaves the bytes to the full reader. ScannerAgrees
 * makes that comparison for all the tests here, and ExpectSameMap does the field by field work.
 * The input ranges from forms that must be taken or declined to randomly damaged files, fuzz seeds
 * and a large grid.
 */
#include "terrain/VornMapScanner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "compat/Bit.h"
#include "TempFiles.h"
#include "serial/XmlReader.h"
#include "terrain/VornMap.h"
#include "terrain/VornMapDocumentReader.h"
#include "terrain/VornMapFile.h"

namespace orbwander {
namespace {

using test::ReadBytes;
using test::TestMap;

// Comparing bits tells -0 from 0, which are equal as floats, and lets a NaN match itself, which it
// never does as a float.
std::uint32_t Bits(float value) { return compat::bit_cast<std::uint32_t>(value); }

void ExpectSameTile(const VornTile& a, const VornTile& b, const std::string& where) {
  EXPECT_EQ(a.x, b.x) << where;
  EXPECT_EQ(a.z, b.z) << where;
  EXPECT_EQ(Bits(a.c), Bits(b.c)) << where;
  EXPECT_EQ(Bits(a.nw), Bits(b.nw)) << where;
  EXPECT_EQ(Bits(a.ne), Bits(b.ne)) << where;
  EXPECT_EQ(Bits(a.sw), Bits(b.sw)) << where;
  EXPECT_EQ(Bits(a.se), Bits(b.se)) << where;
  // An absent text and an empty one are different values here, so a reader that turned one into
  // the other would be caught.
  EXPECT_EQ(a.tex_tile, b.tex_tile) << where;
  EXPECT_EQ(a.tex_wall, b.tex_wall) << where;
  EXPECT_EQ(a.target, b.target) << where;
  EXPECT_EQ(a.tutorial, b.tutorial) << where;
  EXPECT_EQ(a.draw, b.draw) << where;
  EXPECT_EQ(a.garbage, b.garbage) << where;
  EXPECT_EQ(a.border, b.border) << where;
}

// Every stored field, floats to the bit.
void ExpectSameMap(const VornMap& a, const VornMap& b, const std::string& what) {
  EXPECT_EQ(a.startx, b.startx) << what;
  EXPECT_EQ(a.startz, b.startz) << what;
  EXPECT_EQ(a.posx, b.posx) << what;
  EXPECT_EQ(a.posy, b.posy) << what;
  EXPECT_EQ(a.posz, b.posz) << what;
  EXPECT_EQ(a.id, b.id) << what;
  EXPECT_EQ(a.fulldraw, b.fulldraw) << what;
  // These checks must be ASSERTs: the loops below index both lists by the length of the first,
  // which is only valid when both exist and are equally long.
  ASSERT_EQ(a.tiles.has_value(), b.tiles.has_value()) << what;
  ASSERT_EQ(a.initialVornTarget.has_value(), b.initialVornTarget.has_value()) << what;
  if (a.tiles) {
    ASSERT_EQ(a.tiles->size(), b.tiles->size()) << what;
    for (std::size_t i = 0; i < a.tiles->size(); ++i) {
      ExpectSameTile(*(*a.tiles)[i], *(*b.tiles)[i], what + ", tile " + std::to_string(i));
    }
  }
  if (a.initialVornTarget) {
    ASSERT_EQ(a.initialVornTarget->size(), b.initialVornTarget->size()) << what;
    for (std::size_t i = 0; i < a.initialVornTarget->size(); ++i) {
      const VornTarget& ta = *(*a.initialVornTarget)[i];
      const VornTarget& tb = *(*b.initialVornTarget)[i];
      EXPECT_EQ(ta.x, tb.x) << what << ", target " << i;
      EXPECT_EQ(ta.z, tb.z) << what << ", target " << i;
      EXPECT_EQ(ta.type, tb.type) << what << ", target " << i;
    }
  }
}

// Reads bytes both ways: whatever the scanner takes, the full reader must take too and
// read the same. True when the scanner took it.
bool ScannerAgrees(const std::string& bytes, const std::string& what) {
  const std::unique_ptr<VornMap> quick = VornMapScanner::Read(bytes);
  // Nothing is compared in this case, and the full reader doesn't even run. Callers that need the
  // scanner to take the bytes must check the result.
  if (!quick) return false;
  std::unique_ptr<VornMap> full;
  try {
    full = VornMapDocumentReader::Read(bytes);
  } catch (const XmlReadError& error) {
    ADD_FAILURE() << what << ": the scanner took a file the full reader refuses: " << error.what();
    // The result stays true because the scanner did take the bytes; the failure is already
    // recorded.
    return true;
  }
  ExpectSameMap(*quick, *full, what);
  return true;
}

// A small map with a bit of everything the writer writes.
VornMap Sample() {
  // The start and the tiles' z go beyond 32 bits, while the position uses both ends of the 32-bit
  // range. The lowest is written as -2147483647 - 1, since 2147483648 doesn't fit an int.
  VornMap map;
  map.startx = -3;
  map.startz = 4000000000;
  map.posx = -2147483647 - 1;
  map.posy = 7;
  map.posz = 2147483647;
  map.id = "a \"quoted\" & <marked> 'id'";
  map.fulldraw = true;
  map.tiles = VornMap::TileList();
  // The heights stress the conversion to text and back: negative zero, 2^24 = 16777216 where
  // floats stop holding every integer, the largest finite float, the smallest normal one, the
  // smallest of all and infinity.
  const float heights[] = {1.0f,
                           -100.0f,
                           0.11f,
                           1.70710683f,
                           1e-5f,
                           1e7f,
                           123456.7f,
                           -0.0f,
                           16777216.0f,
                           3.4028235e38f,
                           1.17549435e-38f,
                           1e-45f,
                           std::numeric_limits<float>::infinity()};
  std::int64_t x = -5;
  for (const float h : heights) {
    auto tile = std::make_shared<VornTile>(x++, 9000000000LL, h);
    // The negated value covers the other sign of each height, and a third of it mostly needs many
    // digits. For the smallest float the third rounds to 0.
    tile->nw = -h;
    tile->se = h / 3.0f;
    map.tiles->push_back(tile);
  }
  (*map.tiles)[1]->tex_wall.reset();
  (*map.tiles)[2]->tex_tile = "tile-\xC3\xA9t\xC3\xA9";  // UTF-8 is kept as it is
  (*map.tiles)[3]->target = "";
  (*map.tiles)[4]->tutorial = "MOVE\tand\nJUMP";
  (*map.tiles)[5]->target = "G";
  (*map.tiles)[5]->tutorial = " ";
  map.initialVornTarget = VornMap::TargetList();
  for (int i = 0; i < 3; ++i) {
    auto target = std::make_shared<VornTarget>();
    target->x = -i;
    target->z = i * 1000;
    // The middle target keeps its type unset, so a missing type is covered next to two given ones.
    if (i != 1) target->type = i == 0 ? "tetrahedron" : "MOVEObject";
    map.initialVornTarget->push_back(target);
  }
  return map;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text. One variant puts a line break and an extra space
  // around the start of a tile tag, so its replacement contains the searched text; searching from
  // the same place again would never end.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Replaces from the root element on, leaving the declaration as it is.
std::string ReplaceInRoot(const std::string& bytes, const std::string& from, const std::string& to) {
  // The scanner declines a declaration in another form, so a change of quotes or spaces there
  // would hide what the variant is meant to show about the elements.
  const std::size_t root = bytes.find("<VornMap");
  return bytes.substr(0, root) + Replace(bytes.substr(root), from, to);
}

// A root without declaration or namespaces, left open: each case adds its own content and end tag.
const std::string kRoot = R"(<VornMap x_start="1" z_start="2">)";

TEST(VornMapScanner, TakesWhatTheWriterWritesAndWhitespaceAroundIt) {
  const std::string written = VornMapFile::Write(Sample());
  const std::string indented = VornMapFile::Write(Sample(), XmlStyle::Indented);
  // The small level holds no quotes and no line breaks in its texts.
  const std::string small = ReadBytes(TestMap("level_small.xml"));
  // Line ends may only be swapped where they lie between elements, as the scanner declines a CR
  // inside a text. That rules out the sample, whose tutorial holds a line break.
  const std::string smallIndented = VornMapFile::Write(*VornMapFile::Read(small), XmlStyle::Indented);
  // Besides spacing and quotes, these cover repeated lists and flags, tiles without any
  // attributes, and number forms the writer wouldn't choose, such as "+6", ".5" and "5.". Some
  // need rounding: 16777217 has no float of its own and becomes 16777216, and -1E-50 is too small
  // for a float and becomes -0.
  const std::string variants[] = {
      written,
      indented,
      small,
      ReadBytes(TestMap("edge_cases.xml")),
      written.substr(3),                          // no byte-order mark
      "\xEF\xBB\xBF" + indented,                  // a mark on the indented text
      Replace(smallIndented, "\n", "\r\n"),       // CRLF between elements
      Replace(indented, "  ", "\t"),              // tabs
      Replace(written, " />", "/>"),              // no space before "/>"
      ReplaceInRoot(written, "=\"", " = \""),     // spaces around '='
      ReplaceInRoot(small, "\"", "'"),            // single quotes
      Replace(written, "</tile>", "</tile \n>"),  // space in an end tag
      Replace(written, "<tile ", "\n <tile  "),
      kRoot + "<tiles><tile x=\"1\" z=\"2\" c=\"3\"></tile></tiles><targets></targets></VornMap>",
      kRoot + "<targets /><fulldraw>1</fulldraw><tiles /><fulldraw> false </fulldraw></VornMap>",
      kRoot + "<tiles><tile c=\"1\" x=\"1\" extra=\"&lt;\" /></tiles><tiles><tile /></tiles><targets /></VornMap>",
      kRoot + "<tiles><tile><target>a&amp;b&quot;&apos;&lt;&gt;</target><target /></tile></tiles><targets /></VornMap>",
      kRoot + "<tiles><tile><tutorial x=\"1\"> </tutorial></tile></tiles><targets /></VornMap>",
      kRoot +
          "<tiles><tile x=\" 5 \" z=\"+6\" c=\"1e2\" nw=\".5\" ne=\"5.\" sw=\"16777217\" se=\"-1E-50\" /></tiles>"
          "<targets><target x=\"007\" z=\"-0\" type=\"\" /></targets></VornMap>",
      kRoot +
          "<tiles><tile c=\"INF\" nw=\"-Infinity\" ne=\"NaN\" sw=\"1.401298E-45\" se=\"3.4028235E+38\" /></tiles>"
          "<targets /></VornMap>",
      kRoot +
          "<tiles><tile x=\"9223372036854775807\" z=\"-9223372036854775808\" /></tiles>"
          "<targets><target x=\"2147483647\" z=\"-2147483648\" /></targets></VornMap>",
      "<VornMap xmlns=\"\" xmlns:xsi=\"u\"><tiles /><targets /></VornMap>\n\n",
  };
  for (std::size_t i = 0; i < std::size(variants); ++i) {
    // Agreement alone isn't enough here: a scanner that declined everything would agree too, so
    // each variant must be taken.
    EXPECT_TRUE(ScannerAgrees(variants[i], "variant " + std::to_string(i))) << "variant " << i << " not taken";
  }
}

TEST(VornMapScanner, LeavesOtherFormsAndEveryFailureToTheFullReader) {
  const std::string written = VornMapFile::Write(Sample());
  struct Case {
    const char* what;
    std::string bytes;
  };
  // A single unknown attribute is taken in the test above; forty on one tile are more than the
  // scanner deals with, so it must give up instead of missing a repeated name.
  std::string manyUnknown;
  for (int i = 0; i < 40; ++i) manyUnknown += " u" + std::to_string(i) + "=\"\"";
  // Only the scanner's refusal is tested. ScannerAgrees returns before the full reader runs, so
  // how that reader treats these bytes isn't checked here. In the last case the length 10 is given
  // because the text holds a NUL after its 9 characters, where a plain C string would end.
  const Case cases[] = {
      // Read by the full reader, but not in the writer's forms.
      {"many unknown attributes", kRoot + "<tiles><tile c=\"1\"" + manyUnknown + " /></tiles><targets /></VornMap>"},
      {"comment", Replace(written, "<tiles>", "<!-- <tile x=\"9\" /> --><tiles>")},
      {"comment after the root", written + "<!-- end -->"},
      {"CDATA", kRoot + "<tiles><tile><tutorial><![CDATA[a<b]]></tutorial></tile></tiles><targets /></VornMap>"},
      {"character reference", kRoot + "<tiles><tile tex_tile=\"&#x41;\" /></tiles><targets /></VornMap>"},
      {"tab in a value", kRoot + "<tiles><tile tex_tile=\"a\tb\" /></tiles><targets /></VornMap>"},
      {"CR in a text", kRoot + "<tiles><tile><tutorial>a\r\nb</tutorial></tile></tiles><targets /></VornMap>"},
      {"unknown element", kRoot + "<note /><tiles /><targets /></VornMap>"},
      {"unknown element in a tile", kRoot + "<tiles><tile><more /></tile></tiles><targets /></VornMap>"},
      {"element in a text", kRoot + "<tiles><tile><target>a<b />c</target></tile></tiles><targets /></VornMap>"},
      {"repeated attribute", kRoot + "<tiles><tile c=\"1\" c=\"2\" /></tiles><targets /></VornMap>"},
      {"repeated unknown attribute", kRoot + "<tiles><tile c=\"1\" k=\"1\" k=\"2\" /></tiles><targets /></VornMap>"},
      {"repeated attribute of a text",
       kRoot + "<tiles><tile><target k=\"1\" k=\"2\">t</target></tile></tiles><targets /></VornMap>"},
      {"repeated attribute of a list", kRoot + "<tiles k=\"1\" k=\"1\" /><targets /></VornMap>"},
      {"repeated attribute of a target",
       kRoot + "<tiles /><targets><target type=\"a\" type=\"b\" /></targets></VornMap>"},
      {"repeated declaration", Replace(written, "xmlns:xsd=", "xmlns:xsi=\"v\" xmlns:xsd=")},
      {"prefixed attribute", kRoot + "<tiles><tile xsi:nil=\"true\" /></tiles><targets /></VornMap>"},
      {"other declared prefix", "<VornMap xmlns:p=\"urn:p\"><tiles /><targets /></VornMap>"},
      {"declaration of no namespace", "<VornMap xmlns:xsi=\"\"><tiles /><targets /></VornMap>"},
      {"other declaration", "<?xml version=\"1.0\"?>" + kRoot + "<tiles /><targets /></VornMap>"},
      {"doctype", "<!DOCTYPE VornMap>" + kRoot + "<tiles /><targets /></VornMap>"},
      {"latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><VornMap id=\"\xE9\"><tiles /><targets /></VornMap>"},
      // Failures, for the full reader to name.
      {"no targets", kRoot + "<tiles /></VornMap>"},
      {"no tiles", kRoot + "<targets /></VornMap>"},
      {"other root", "<Map><tiles /><targets /></Map>"},
      {"namespace", "<VornMap xmlns=\"urn:x\"><tiles /><targets /></VornMap>"},
      {"bad number", kRoot + "<tiles><tile c=\"1,5\" /></tiles><targets /></VornMap>"},
      {"too large", kRoot + "<tiles /><targets><target x=\"2147483648\" /></targets></VornMap>"},
      {"bad boolean", kRoot + "<tiles /><targets /><fulldraw>yes</fulldraw></VornMap>"},
      {"broken UTF-8", kRoot + "<tiles><tile tex_wall=\"\xC3\" /></tiles><targets /></VornMap>"},
      {"unclosed", written.substr(0, written.size() - 1)},
      {"mismatched end", Replace(written, "</tiles>", "</tile>")},
      {"text after the root", written + "x"},
      {"second root", written + kRoot + "</VornMap>"},
      {"text before the root", "x" + kRoot + "<tiles /><targets /></VornMap>"},
      {"prefixed root", "<p:VornMap xmlns:p=\"urn:p\"><tiles /><targets /></p:VornMap>"},
      {"NUL byte", Replace(written, "<targets>", std::string("<targets>\0", 10))},
  };
  for (const Case& c : cases) EXPECT_FALSE(ScannerAgrees(c.bytes, c.what)) << c.what << " was taken";
}

TEST(VornMapScanner, AgreesWithTheFullReaderOnDamagedFiles) {
  // Bytes of written files flipped, dropped, doubled and cut: wherever the scanner takes
  // the result, the full reader reads the same map.
  std::mt19937 generator(4242);
  // Drawn as int and then cast, since the standard doesn't allow this distribution for char.
  std::uniform_int_distribution<int> byte(0, 255);
  // Characters that mean something in markup or numbers. They tend to produce nearly valid files,
  // where two readers are most likely to differ.
  const std::string interesting = "<>/=\"' \t\r\n&;!?-.eE+0123456789x";
  std::uniform_int_distribution<std::size_t> pick(0, interesting.size() - 1);
  int taken = 0;
  int left = 0;
  const std::string originals[] = {VornMapFile::Write(Sample()), VornMapFile::Write(Sample(), XmlStyle::Indented),
                                   ReadBytes(TestMap("edge_cases.xml"))};
  for (const std::string& original : originals) {
    std::uniform_int_distribution<std::size_t> position(0, original.size() - 1);
    for (int i = 0; i < 3000; ++i) {
      std::string bytes = original;
      const std::size_t at = position(generator);
      // The five kinds of damage take turns, 600 times each per original: any byte, a telling
      // byte, 1 to 4 bytes removed, one inserted, and a cut. Near the end erase removes only what
      // is left, and a cut at 0 gives an empty file.
      switch (i % 5) {
        case 0: bytes[at] = static_cast<char>(byte(generator)); break;
        case 1: bytes[at] = interesting[pick(generator)]; break;
        case 2: bytes.erase(at, 1 + position(generator) % 4); break;
        case 3: bytes.insert(at, 1, interesting[pick(generator)]); break;
        default: bytes.resize(at); break;
      }
      if (ScannerAgrees(bytes, "damaged at " + std::to_string(at) + ": " + bytes)) {
        ++taken;
      } else {
        ++left;
      }
      // Stops at the first disagreement, whose message already holds the whole damaged file.
      if (HasFailure()) return;
    }
  }
  // Out of 9000 attempts both outcomes must be common. With few files taken hardly anything would
  // have been compared, and with few left the damage would hardly have reached the scanner's
  // refusals.
  EXPECT_GT(taken, 1000);
  EXPECT_GT(left, 1000);
}

TEST(VornMapScanner, AgreesWithTheFullReaderOnTheFuzzSeeds) {
  const std::filesystem::path seeds = std::filesystem::path(ORBWANDER_TEST_DATA) / "../../fuzz/corpus/fuzz_map_file";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(seeds)) {
    // The result is dropped on purpose: a seed may be declined, and only a disagreement counts as
    // a failure.
    ScannerAgrees(ReadBytes(entry.path().string()), entry.path().filename().string());
    ++files;
  }
  // An empty folder would otherwise pass without a single comparison.
  EXPECT_GT(files, 0);
}

TEST(VornMapScanner, ALargeGridReadsTheSameBothWays) {
  // Several tile blocks, so that tiles from different allocations are compared.
  VornMap map;
  map.tiles = VornMap::TileList();
  map.initialVornTarget = VornMap::TargetList();
  std::mt19937 generator(5);
  // The default range is that of the whole type, so the bit patterns include NaN, infinities and
  // denormals.
  std::uniform_int_distribution<std::uint32_t> bits;
  for (int i = 0; i < 2000; ++i) {
    // Gives a grid of 40 by 50 keys: entry 85 is the tile (5, 2).
    auto tile = std::make_shared<VornTile>(i % 40, i / 40, compat::bit_cast<float>(bits(generator)));
    tile->nw = compat::bit_cast<float>(bits(generator));
    tile->ne = static_cast<float>(i) / 7.0f;
    map.tiles->push_back(tile);
  }
  // The two readers' results are compared with each other and not with the map above, so a NaN
  // whose exact bits the text can't carry does no harm.
  EXPECT_TRUE(ScannerAgrees(VornMapFile::Write(map), "grid"));
}

}  // namespace
}  // namespace orbwander
