/*
 * Holds the real source tree and a small fixture tree against the layer rules and the library link
 * graph. The real tree must give no breaks, and further checks make sure that result does not come
 * from rules or a graph that match nothing. The fixture tree must give an exact list, which shows
 * that breaks are found and worded as expected. Both roots hang on ORBWANDER_SOURCE_ROOT, which
 * the build has to define, as it does ORBWANDER_LINK_GRAPH.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "IncludeScan.h"
#include "LayerRules.h"
#include "LinkGraph.h"

namespace {

using layers::Breaks;
using layers::kLayerRules;
using layers::kScannedFolders;
using layers::ScanIncludes;

const std::filesystem::path kSourceRoot = ORBWANDER_SOURCE_ROOT;
// Lies under tests/, outside the scanned "src" and "tools", so its deliberate breaks never show up
// in the scan of the real tree. It is built from kSourceRoot and has to stay below it, as these
// are initialized in order.
const std::filesystem::path kFixtureRoot = kSourceRoot / "tests/layers/fixture";

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(LayerRules, TheSourceTreeKeepsEveryRule) {
  const std::vector<layers::Include> includes = ScanIncludes(kSourceRoot, kScannedFolders);
  const std::vector<std::string> breaks = Breaks(includes, kLayerRules);
  EXPECT_TRUE(breaks.empty()) << "layer breaks (move the code down a layer or add a hook the upper "
                                 "layer fills):\n"
                              << Lines(breaks);
  // A rule whose folder was renamed or emptied would pass without checking anything.
  for (const layers::LayerRule& rule : kLayerRules) {
    // Includes with an empty target don't count, because Breaks skips them: a folder that includes
    // nothing but the standard library would leave its rule without work.
    const bool checks = std::any_of(includes.begin(), includes.end(), [&](const layers::Include& include) {
      return !include.target.empty() && layers::Applies(rule, include.file);
    });
    EXPECT_TRUE(checks) << "no project include under " << rule.files << " for \"" << rule.why << "\"";
    // A forbidden folder that moved would never match again, and the rule would pass unnoticed.
    // Any file may supply the include, also one the rule exempts: for the physics rule, an include
    // of detail/ from within src/engine/physics/ is enough.
    for (const std::string& folder : rule.forbidden) {
      const bool used = std::any_of(includes.begin(), includes.end(), [&](const layers::Include& include) {
        return include.target.rfind(folder, 0) == 0;
      });
      EXPECT_TRUE(used) << "nothing includes " << folder << " (moved?) for \"" << rule.why << "\"";
    }
  }
}

// A small tree with one break of each rule beside includes that keep them: the scan names the
// file, the line and the rule of each break, and nothing else.
TEST(LayerRules, EachBreakInAFixtureTreeIsNamedWithItsFileLineAndRule) {
  // The order counts: files in path order, then lines, so Scene.cpp comes before Scene.h. The
  // texts after "breaks:" repeat each rule's `why`, so rewording a rule in kLayerRules means
  // changing them here too. Includes are shown as written, even where the target was resolved:
  // "../engine/scene/Scene.h" is judged as src/engine/scene/Scene.h.
  const std::vector<std::string> expected{
      "src/core/Settings.cpp:4: #include \"online/Server.h\" breaks: core includes neither online nor level",
      "src/core/Settings.cpp:5: #include \"level/Marble.h\" breaks: core includes neither online nor level",
      "src/engine/scene/Scene.cpp:5: #include \"core/Settings.h\" breaks: the engine includes no game folder",
      "src/engine/scene/Scene.cpp:9: #include \"engine/physics/detail/Glue.h\" breaks: only the physics folder "
      "includes its detail/",
      "src/engine/scene/Scene.h:6: #include <terrain/Map.h> breaks: the engine includes no game folder",
      "src/level/Marble.h:6: #include \"engine/physics/detail/Glue.h\" breaks: only the physics folder includes "
      "its detail/",
      "src/serial/Writer.cpp:3: #include \"terrain/Map.h\" breaks: serial includes no engine, terrain or core",
      "src/terrain/Map.cpp:4: #include \"../engine/scene/Scene.h\" breaks: terrain includes no engine and no game "
      "folder but serial",
      "src/terrain/Map.cpp:6: #include \"core/Settings.h\" breaks: terrain includes no engine and no game folder "
      "but serial",
      "tools/orbwander-map/main.cpp:5: #include \"engine/scene/Scene.h\" breaks: the level tool includes no engine",
  };
  const std::vector<std::string> breaks = Breaks(ScanIncludes(kFixtureRoot, kScannedFolders), kLayerRules);
  EXPECT_EQ(breaks, expected) << Lines(breaks);
}

// Each library under src/ includes only its own headers and those of libraries it links, so
// the link graph the build declares is the one the code uses, and it has no cycle.
TEST(LinkRules, EveryIncludeUnderSrcIsOfALibraryItLinks) {
  const layers::LinkGraph graph = layers::LinkGraph::Read(ORBWANDER_LINK_GRAPH);
  // Only src is scanned here, while the layer test above also reads tools.
  const std::vector<layers::Include> includes = ScanIncludes(kSourceRoot, {"src"});
  const std::vector<std::string> breaks = layers::LinkBreaks(includes, graph);
  EXPECT_TRUE(breaks.empty()) << "includes past the link graph (link the library, or move the code):\n"
                              << Lines(breaks);
  // The graph must be the build's: every library is there and owns its files.
  for (const char* name : {"orbwander_engine", "orbwander_terrain", "orbwander_keys", "orbwander_ui", "orbwander"}) {
    EXPECT_TRUE(std::any_of(graph.libraries().begin(), graph.libraries().end(), [&](const layers::Library& library) {
      return library.name == name;
    })) << name;
  }
  // ActionKeys.h and Tutorial.h share the folder src/ui but belong to different libraries, so this
  // fails if ownership is taken from the folder alone.
  const std::vector<std::pair<std::string, std::string>> owners{
      {"src/engine/physics/detail/BulletScene.h", "orbwander_engine"},
      {"src/ui/ActionKeys.h", "orbwander_keys"},
      {"src/ui/Tutorial.h", "orbwander_ui"},
      {"src/app/main.cpp", "orbwander"},
  };
  for (const auto& [file, owner] : owners) {
    const layers::Library* library = graph.Owner(file);
    // Owner returns null for a file it cannot place; "none" turns that into a readable mismatch
    // instead of a crash.
    EXPECT_EQ(library == nullptr ? "none" : library->name, owner) << file;
  }
}

// The fixture tree's own graph: a header-only file in a folder of two libraries belongs to the
// one named after the folder; a library reaches what its links link; a cycle is a break.
TEST(LinkRules, AnIncludeOfALibraryNotLinkedInAFixtureTreeIsNamed) {
  const layers::LinkGraph graph = layers::LinkGraph::Read(kFixtureRoot / "link-graph.txt");
  // Differs from the layer list above on purpose. Settings.cpp:6 and Marble.h:5 break only the
  // link graph, as no layer rule bars core from ui or level from online. Scene.cpp:9 appears only
  // in the layer list, because the scene and physics folders belong to the same library.
  const std::vector<std::string> expected{
      "src/core/Settings.cpp:4: #include \"online/Server.h\" breaks: orbwander_core does not link orbwander_online",
      "src/core/Settings.cpp:5: #include \"level/Marble.h\" breaks: orbwander_core does not link orbwander_level",
      "src/core/Settings.cpp:6: #include \"ui/Tutorial.h\" breaks: orbwander_core does not link orbwander_ui",
      "src/engine/scene/Scene.cpp:5: #include \"core/Settings.h\" breaks: orbwander_engine does not link "
      "orbwander_core",
      "src/engine/scene/Scene.h:6: #include <terrain/Map.h> breaks: orbwander_engine does not link orbwander_terrain",
      "src/level/Marble.h:5: #include \"online/Server.h\" breaks: orbwander_level does not link orbwander_online",
      "src/serial/Writer.cpp:3: #include \"terrain/Map.h\" breaks: orbwander_serial does not link orbwander_terrain",
      "src/terrain/Map.cpp:4: #include \"../engine/scene/Scene.h\" breaks: orbwander_terrain does not link "
      "orbwander_engine",
      "src/terrain/Map.cpp:6: #include \"core/Settings.h\" breaks: orbwander_terrain does not link orbwander_core",
  };
  const std::vector<std::string> breaks = layers::LinkBreaks(ScanIncludes(kFixtureRoot, kScannedFolders), graph);
  EXPECT_EQ(breaks, expected) << Lines(breaks);
}

TEST(LinkRules, AGraphLineThatCannotBeReadIsNamed) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "layers-bad-link-graph.txt";
  {
    std::ofstream out(file);
    out << "library orbwander_core src/core\nsource src/core/A.cpp\nlinks orbwander_engine\n";
  }
  try {
    layers::LinkGraph::Read(file);
    ADD_FAILURE() << "a bad line was read";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find(":3: cannot read \"links orbwander_engine\""), std::string::npos)
        << error.what();
  }
  std::filesystem::remove(file);
}

}  // namespace
