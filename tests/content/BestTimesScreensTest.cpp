// Best times as the player meets them on the real screens: the title's level chooser, and the
// line on the end panels that compares this run with the level's best.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "content/ScreensEnv.h"
#include "core/GameState.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "progress/BestTimes.h"
#include "progress/TimeText.h"

namespace orbwander::test {
namespace {

namespace fs = std::filesystem;

// The strip of level_play's level 1 rolled east takes both its targets.
constexpr const char* kRollEast = "f2 key down RightArrow\n";
constexpr CalendarDate kChristmas{2026, 12, 25};

class BestTimesScreensTest : public ScreensTest {
 protected:
  fs::path TimesFile() const { return DataFile(BestTimes::kFileName); }

  // The text of the widget `name` inside `parent`.
  std::string TextIn(const std::string& parent, const std::string& name) const {
    const engine::GameObject* holder = Named(parent);
    if (!holder) return "<no " + parent + ">";
    for (engine::GameObject* object : world.AllObjects()) {
      if (object->name() != name) continue;
      for (const engine::Transform* up = object->transform().parent(); up; up = up->parent()) {
        if (&up->gameObject() != holder) continue;
        const auto* text = object->GetComponent<engine::Text>();
        return text ? text->text : "<not a text>";
      }
    }
    return "<no " + name + " in " + parent + ">";
  }
};

TEST_F(BestTimesScreensTest, TheChooserShowsTheBestOfTheLevelShownAsThePlayerMovesThroughThem) {
  {
    BestTimes times = BestTimes::Load();
    ASSERT_TRUE(times.Record(1, 61.5, kChristmas));
    ASSERT_TRUE(times.Record(2, 42.149, kChristmas));
  }
  Title(3);
  ASSERT_TRUE(Shown("selectLevel"));
  const struct {
    const char* press;
    const char* level;
    const char* best;
  } steps[] = {
      {nullptr, "3", "Not won yet"},     {"Previous", "2", "Best 0:42.15"}, {"Previous", "1", "Best 1:01.50"},
      {"Previous", "1", "Best 1:01.50"}, {"Next", "2", "Best 0:42.15"},     {"Next", "3", "Not won yet"},
  };
  for (const auto& s : steps) {
    if (s.press) Press(s.press);
    Frames(1);
    EXPECT_EQ(LevelNumberShown(), s.level) << (s.press ? s.press : "at the start");
    EXPECT_EQ(TextIn("selectLevel", "BestTime"), s.best) << "level " << s.level;
    EXPECT_TRUE(Shown("BestTime"));
  }
}

// A best-times file the game cannot read costs the player nothing else: it is kept beside,
// the chooser says no level is won, and the title still plays.
TEST_F(BestTimesScreensTest, ADamagedFileIsKeptAsideAndTheTitleGoesOn) {
  WriteText(TimesFile(), "[levels.2]\nseconds = fast\n");
  Title(2);
  Frames(1);
  EXPECT_EQ(TextIn("selectLevel", "BestTime"), "Not won yet");
  EXPECT_EQ(ReadText(DataFile("best-times.toml.corrupt")), "[levels.2]\nseconds = fast\n");
  EXPECT_FALSE(fs::exists(TimesFile()));
  Press("Play");
  EXPECT_TRUE(UntilLevelRuns(2));
}

// Each case wins level 1 with what the file held before it; the won panel compares the run
// with that best, and the file keeps whichever is faster.
TEST_F(BestTimesScreensTest, TheWonPanelShowsThisRunBesideTheBestAndSaysWhenItIsANewOne) {
  const struct {
    const char* name;
    std::optional<std::string> stored;  // the file before the run; none: no file
    const char* says;                   // the line starts so; this run's time follows
    std::optional<std::string> after;   // what follows this run's time
    bool kept;                          // this run is now the best
  } cases[] = {
      {"the first win", std::nullopt, "New best! ", "", true},
      {"faster than the best", "[levels.1]\nseconds = 999\ndate = 2025-01-01\n", "New best! ", ", was 16:39.00", true},
      {"slower than the best", "[levels.1]\nseconds = 0.5\ndate = 2025-01-01\n", "Time ", ", best 0:00.50", false},
      {"another level's best only", "[levels.2]\nseconds = 0.5\ndate = 2025-01-01\n", "New best! ", "", true},
      {"a damaged file", "[levels.1]\nseconds = 0.5\n", "New best! ", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(TimesFile());
    fs::remove(DataFile("best-times.toml.corrupt"));
    if (c.stored) WriteText(TimesFile(), *c.stored);

    Level(1, kRollEast);
    ASSERT_TRUE(FramesUntil([&] { return gs().state == State::ENDLEVEL; }, 600));
    Frames(1);
    ASSERT_TRUE(Shown("AllTargetUI"));
    const std::int64_t run = TimeText::Hundredths(gs().time);
    ASSERT_GT(run, 0);
    EXPECT_EQ(TextIn("AllTargetUI", "BestTime"), c.says + TimeText::Clock(run) + *c.after);

    const std::optional<BestTime> best = BestTimes::Load().Best(1);
    ASSERT_TRUE(best);
    if (c.kept) {
      EXPECT_EQ(best->hundredths, run);
      EXPECT_EQ(best->date, CalendarDate::Today());
    } else {
      EXPECT_EQ(best->hundredths, 50);
    }
    if (c.stored && std::string(c.name) == "another level's best only") {
      EXPECT_EQ(BestTimes::Load().Best(2)->hundredths, 50) << "the other level's best was lost";
    }
    EXPECT_EQ(fs::exists(DataFile("best-times.toml.corrupt")), std::string(c.name) == "a damaged file");
  }
}

TEST_F(BestTimesScreensTest, TheTimeOutPanelShowsTheLevelsBest) {
  for (const bool won : {false, true}) {
    SCOPED_TRACE(won ? "won before" : "never won");
    if (won) {
      ASSERT_TRUE(BestTimes::Load().Record(2, 42.149, kChristmas));
    }
    Level(2);
    gs().time = gs().fulltime + 1;
    ASSERT_TRUE(FramesUntil([&] { return gs().state == State::ENDGAME; }, 5));
    Frames(1);
    ASSERT_TRUE(Shown("OutTimeUI"));
    EXPECT_EQ(TextIn("OutTimeUI", "BestTime"), won ? "Best 0:42.15" : "Not won yet");
    EXPECT_EQ(BestTimes::Load().Best(2).has_value(), won) << "a time-out is no win";
  }
}

}  // namespace
}  // namespace orbwander::test
