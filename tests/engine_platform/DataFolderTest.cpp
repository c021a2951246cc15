/*
 * Checks where the data folder is placed and how small the screen size may get. The folder comes
 * from the override if there is one, otherwise from XDG_DATA_HOME or HOME, and asking for its path
 * is what creates it. The override and the screen size are static state that outlives a test, so
 * the tests that change them put the defaults back at their end.
 */
#include "engine/platform/DataFolder.h"
#include "engine/platform/Screen.h"

#include "TempFolder.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using test::ScopedEnv;
using test::TempFolder;
using test::WriteText;

TEST(DataFolder, DefaultFollowsXdgDataHome) {
  ScopedEnv home("HOME", "/home/player");
  const struct {
    std::optional<std::string> xdg;
    const char* expected;
  } cases[] = {
      {"/data/xdg", "/data/xdg/orbwander"},
      {std::nullopt, "/home/player/.local/share/orbwander"},
      {"", "/home/player/.local/share/orbwander"},
      {"not/absolute", "/home/player/.local/share/orbwander"},
  };
  for (const auto& c : cases) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(DataFolder::DefaultPath(), std::filesystem::path(c.expected)) << c.xdg.value_or("(unset)");
  }
}

TEST(DataFolder, OverrideIsCreatedOnFirstUse) {
  TempFolder temp;
  const auto folder = temp / "deep/er/data";
  DataFolder::SetOverride(folder);
  // Setting the override touches nothing on disk; the first Path() makes the folder together with
  // its missing parents.
  EXPECT_FALSE(std::filesystem::exists(folder));
  EXPECT_EQ(DataFolder::Path(), folder);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(DataFolder::persistentDataPath(), folder.string());

  // Removed during the run: made again when next asked for.
  std::filesystem::remove_all(temp / "deep");
  EXPECT_EQ(DataFolder::Path(), folder);
  EXPECT_TRUE(std::filesystem::is_directory(folder));

  // Without the override, back to the default.
  DataFolder::SetOverride({});
  // Path() creates what it answers, so the variable has to point into the temporary folder to keep
  // the real home untouched.
  ScopedEnv xdg("XDG_DATA_HOME", (temp / "xdg").string());
  EXPECT_EQ(DataFolder::Path(), temp / "xdg" / "orbwander");
  EXPECT_TRUE(std::filesystem::is_directory(temp / "xdg" / "orbwander"));
}

TEST(DataFolder, AFolderThatCannotBeMadeIsLoggedOnce) {
  TempFolder temp;
  WriteText(temp / "file", "x");
  LogCapture log;
  // A plain file stands where a parent folder is needed, so creation fails whatever rights the
  // user has. The path is answered all the same.
  DataFolder::SetOverride(temp / "file" / "data");
  EXPECT_EQ(DataFolder::Path(), temp / "file" / "data");
  const std::string first = log.text();
  DataFolder::Path();
  DataFolder::SetOverride({});
  EXPECT_NE(first.find("cannot be created"), std::string::npos) << first;
  EXPECT_EQ(log.text(), first);
}

TEST(Screen, SizeIsAtLeastOnePixel) {
  Screen::SetSize(1920, 1080);
  EXPECT_EQ(Screen::width(), 1920);
  EXPECT_EQ(Screen::height(), 1080);
  // Zero and negative sizes are both raised to 1.
  Screen::SetSize(0, -5);
  EXPECT_EQ(Screen::width(), 1);
  EXPECT_EQ(Screen::height(), 1);
  Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
}

}  // namespace
}  // namespace engine
