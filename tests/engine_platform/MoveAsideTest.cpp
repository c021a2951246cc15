/*
 * Checks that moving a file aside renames it to its own name with a suffix and the lowest free
 * number, leaving earlier copies as they were. The result tests true and holds the new path on
 * success; otherwise it tests false and holds an error text.
 */
#include "engine/platform/MoveAside.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

using test::ReadText;
using test::TempFolder;
using test::WriteText;

TEST(MoveAside, EveryCopyGetsTheNextFreeNumberAndNoneIsLost) {
  TempFolder folder;
  const auto file = folder / "settings.xml";
  // The first copy carries no number, so the numbering starts at 2.
  const char* expected[] = {"settings.xml.corrupt", "settings.xml.corrupt-2", "settings.xml.corrupt-3"};
  for (int i = 0; i < 3; ++i) {
    // Each round writes its own text, so a copy that was overwritten or swapped shows up when all
    // three are read back.
    WriteText(file, "version " + std::to_string(i));
    const MoveAsideResult moved = MoveAside(file, ".corrupt");
    ASSERT_TRUE(moved) << moved.error;
    EXPECT_EQ(moved.target.filename(), expected[i]);
    EXPECT_FALSE(std::filesystem::exists(file));
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadText(folder / expected[i]), "version " + std::to_string(i));

  // A gap left by a copy someone removed is filled first.
  std::filesystem::remove(folder / expected[1]);
  WriteText(file, "version 3");
  EXPECT_EQ(MoveAside(file, ".corrupt").target.filename(), expected[1]);
  EXPECT_EQ(ReadText(folder / expected[2]), "version 2");
}

TEST(MoveAside, StopsAtTheLastNumberAndLeavesTheFileWhereItIs) {
  TempFolder folder;
  const auto file = folder / "level1.xml";
  // Takes every name up to the limit: 1 gives the bare suffix, 2 gives -2, and the last gives
  // -100.
  for (int n = 1; n <= kMaxAsideCopies; ++n) {
    WriteText(folder / ("level1.xml.corrupt" + (n > 1 ? "-" + std::to_string(n) : std::string())), "old");
  }
  WriteText(file, "newest");
  const MoveAsideResult moved = MoveAside(file, ".corrupt");
  EXPECT_FALSE(moved);
  EXPECT_NE(moved.error.find("100 copies exist already"), std::string::npos) << moved.error;
  EXPECT_EQ(ReadText(file), "newest");
  EXPECT_EQ(ReadText(folder / "level1.xml.corrupt-100"), "old");
}

TEST(MoveAside, AFileThatIsNotThereIsReported) {
  TempFolder folder;
  const MoveAsideResult moved = MoveAside(folder / "absent", ".corrupt");
  EXPECT_FALSE(moved);
  EXPECT_NE(moved.error.find("absent"), std::string::npos) << moved.error;
}

}  // namespace
}  // namespace engine
