/*
 * Checks the loading of text files, the refusal of unsafe paths and the creation of objects from
 * templates. The fixture builds a small asset folder in the temporary directory and makes it the
 * resource root for each test. Names are given relative to that root and without extension.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"

using engine::GameObject;
using engine::Resources;
namespace fs = std::filesystem;

namespace {
class ResourcesTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    root = fs::temp_directory_path() / ("orbwander-res-" + std::to_string(::getpid()));
    fs::create_directories(root / "levels");
    std::ofstream(root / "levels" / "level1.xml") << "<map/>";
    // The root is static state that outlives the test, so it is saved here and put back in
    // TearDown.
    previous = Resources::Root();
    Resources::SetRoot(root);
  }
  void TearDown() override {
    Resources::SetRoot(previous);
    fs::remove_all(root);
  }
  fs::path root, previous;
};
}  // namespace

TEST_F(ResourcesTest, TextIsFoundWithoutItsExtensionAndMissingOnesAreLoggedOnce) {
  EXPECT_EQ(Resources::LoadText("levels/level1").value_or(""), "<map/>");
  engine::LogCapture log;
  EXPECT_FALSE(Resources::LoadText("levels/level99"));
  EXPECT_FALSE(Resources::LoadText("levels/level99"));
  EXPECT_TRUE(log.Contains("levels/level99"));
  // The first and the last occurrence coincide only if the name appears once, although it was
  // requested twice.
  EXPECT_EQ(log.text().find("level99"), log.text().rfind("level99")) << "logged once: " << log.text();
}

// A texture name from a level file can be megabytes long: the warning quotes a piece of it.
TEST_F(ResourcesTest, AHugeMissingNameIsQuotedCutShort) {
  engine::LogCapture log;
  EXPECT_FALSE(Resources::LoadText("Texture/" + std::string(10'000'000, 't')));
  EXPECT_LT(log.text().size(), 300u);
  EXPECT_TRUE(log.Contains("resource not found: \"Texture/tttt")) << log.text();
  EXPECT_TRUE(log.Contains("ttt...\"")) << log.text();
}

TEST_F(ResourcesTest, PathsThatClimbOutOfTheAssetsAreRefused) {
  // The file really exists next to the root, so a failed load below shows a refusal and not just a
  // missing file.
  std::ofstream(root.parent_path() / "outside.txt") << "secret";
  struct Case {
    const char* path;
    bool safe;
  };
  // Two dots are refused as a whole path segment, with backslashes as well, but "..hidden" is an
  // ordinary name. Absolute and empty paths are refused too.
  const Case cases[] = {{"levels/level1", true}, {"Texture/tile-red", true},
                        {"../outside", false},   {"levels/../../outside", false},
                        {"/etc/passwd", false},  {"", false},
                        {"a\\..\\b", false},     {"levels/..hidden", true}};
  for (const Case& c : cases) EXPECT_EQ(Resources::IsSafePath(c.path), c.safe) << c.path;
  engine::LogCapture quiet;
  EXPECT_FALSE(Resources::LoadText("levels/../../outside"));
  fs::remove(root.parent_path() / "outside.txt");
}

TEST_F(ResourcesTest, TemplatesRunTheirCreationCallbacksInsideInstantiate) {
  engine::World world;
  struct Counter : engine::Component {
    // A local class cannot have static data members, so the count lives in a static local
    // variable. It lasts for the whole process, hence the reset before use.
    static int& Created() {
      static int n = 0;
      return n;
    }
    void OnCreate() override { ++Created(); }
  };
  Counter::Created() = 0;
  Resources::RegisterTemplate("Object/thing", [] {
    GameObject* o = GameObject::Create("thing");
    o->AddComponent<Counter>();
    o->SetTag("Target");
    return o;
  });
  GameObject* made = Resources::Instantiate("Object/thing");
  ASSERT_NE(made, nullptr);
  // No frame has run, so OnCreate was called before Instantiate returned.
  EXPECT_EQ(Counter::Created(), 1);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Target").size(), 1u) << "counted by tag right away";
  engine::LogCapture quiet;
  EXPECT_EQ(Resources::Instantiate("Object/unknown"), nullptr);
}
