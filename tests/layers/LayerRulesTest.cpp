#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "IncludeScan.h"
#include "LayerRules.h"

namespace {

using layers::Breaks;
using layers::kLayerRules;
using layers::kScannedFolders;
using layers::ScanIncludes;

const std::filesystem::path kSourceRoot = ORBWANDER_SOURCE_ROOT;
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
    const bool checks = std::any_of(includes.begin(), includes.end(), [&](const layers::Include& include) {
      return !include.target.empty() && layers::Applies(rule, include.file);
    });
    EXPECT_TRUE(checks) << "no project include under " << rule.files << " for \"" << rule.why << "\"";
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
  const std::vector<std::string> expected{
      "src/core/Settings.cpp:3: #include \"online/Server.h\" breaks: core includes neither online nor level",
      "src/core/Settings.cpp:4: #include \"level/Marble.h\" breaks: core includes neither online nor level",
      "src/engine/scene/Scene.cpp:4: #include \"core/Settings.h\" breaks: the engine includes no game folder",
      "src/engine/scene/Scene.cpp:8: #include \"engine/physics/detail/Glue.h\" breaks: only the physics folder "
      "includes its detail/",
      "src/engine/scene/Scene.h:5: #include <terrain/Map.h> breaks: the engine includes no game folder",
      "src/level/Marble.h:5: #include \"engine/physics/detail/Glue.h\" breaks: only the physics folder includes "
      "its detail/",
      "src/serial/Writer.cpp:2: #include \"terrain/Map.h\" breaks: serial includes no engine, terrain or core",
      "src/terrain/Map.cpp:3: #include \"../engine/scene/Scene.h\" breaks: terrain includes no engine and no game "
      "folder but serial",
      "src/terrain/Map.cpp:5: #include \"core/Settings.h\" breaks: terrain includes no engine and no game folder "
      "but serial",
      "tools/orbwander-map/main.cpp:4: #include \"engine/scene/Scene.h\" breaks: the level tool includes no engine",
  };
  const std::vector<std::string> breaks = Breaks(ScanIncludes(kFixtureRoot, kScannedFolders), kLayerRules);
  EXPECT_EQ(breaks, expected) << Lines(breaks);
}

}  // namespace
