// The title and game screens as a player goes through them: every object the game's code
// looks up by name is there, the menu offers the right level, and the buttons lead where
// their captions say.

#include <gtest/gtest.h>

#include <functional>

#include "content/ScreensEnv.h"
#include "core/GameState.h"
#include "core/NameManager.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/PlatformTraits.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Image.h"
#include "level/LevelState.h"

namespace orbwander::test {
namespace {

// The strip of level_play's level 1 rolled east takes both its targets.
constexpr const char* kRollEast = "f2 key down RightArrow\n";

TEST_F(ScreensTest, GameSceneHoldsEveryObjectTheScreensLookUpByName) {
  Level(1);
  const char* const names[] = {"GUI",
                               "MainUI",
                               "StopUI",
                               "AllTargetUI",
                               "OutTimeUI",
                               "FadeScreen",
                               "EventSystem",
                               "IStatus",
                               "TMusic",
                               "TTilt",
                               "IVidGuide",
                               "EditorUI",
                               "LevelUP",
                               "LevelDOWN",
                               "Smooth",
                               "TutorialUI",
                               "TouchRightUnselect",
                               "TouchRightSelect",
                               "TouchLeftUnselect",
                               "TouchLeftSelect",
                               "PrimaryTarget",
                               "SecondaryTarget",
                               "MouseUnclick",
                               "MouseRightButton",
                               "MouseLeftButton",
                               "VideoGuideUI",
                               "LoadingUI",
                               "PauseUI",
                               "StopGameUI",
                               "RestartGameUI",
                               "BackGroundMusic",
                               "FpsText",
                               "Player",
                               "MainCamera",
                               "LevelController"};
  for (const char* name : names) EXPECT_NE(Named(name), nullptr) << name;
  // Only the heads-up display shows while the level runs.
  for (const char* hidden : {"AllTargetUI", "OutTimeUI", "PauseUI", "StopGameUI", "RestartGameUI", "VideoGuideUI"}) {
    EXPECT_FALSE(Shown(hidden)) << hidden;
  }
  EXPECT_TRUE(Shown("IStatus"));
  EXPECT_EQ(gs().state, State::RUNNING);
}

struct MenuCase {
  int maxlevel;
  const char* shown;
  bool chooser;
};

TEST_F(ScreensTest, TitleOffersTheHighestLevelAndTheChooserOnlyWhenThereIsAChoice) {
  // The first case meets the game state's start-up as a new start of the program does.
  for (const MenuCase& c : {MenuCase{3, "3", true}, MenuCase{0, "1", false}, MenuCase{1, "1", false}}) {
    SCOPED_TRACE(c.maxlevel);
    Title(c.maxlevel);
    EXPECT_EQ(gs().state, State::START);
    EXPECT_EQ(LevelNumberShown(), c.shown);
    EXPECT_EQ(Shown("selectLevel"), c.chooser);
    EXPECT_TRUE(Shown("StartUI"));
    EXPECT_FALSE(Shown("MainUI"));
    // Play starts the level shown.
    Press("Play");
    EXPECT_TRUE(UntilLevelRuns(std::stoi(c.shown)));
  }
}

TEST_F(ScreensTest, PlayFromTheTitleStartsTheChosenLevel) {
  Title(2);
  Press("Previous");
  EXPECT_EQ(LevelNumberShown(), "1");
  Press("Previous");  // at the first level already: it stays
  EXPECT_EQ(LevelNumberShown(), "1");
  Press("Play");
  EXPECT_EQ(gs().state, State::LOADING);
  ASSERT_TRUE(UntilLevelRuns(1));
  EXPECT_EQ(gs().settings.maxlevel, 2);
  EXPECT_TRUE(Shown("IStatus"));
}

TEST_F(ScreensTest, PauseShowsThePausePanelAndTheEditorAndResumeHidesThem) {
  Level(1);
  Press("IStatus");
  Frames(1);
  EXPECT_EQ(gs().state, State::PAUSE);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  for (const char* shown : {"PauseUI", "EditorUI", "StopUI", "LevelUP"}) EXPECT_TRUE(Shown(shown)) << shown;

  Press("Resume");
  Frames(1);
  EXPECT_EQ(gs().state, State::RUNNING);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  for (const char* hidden : {"PauseUI", "EditorUI", "StopUI"}) EXPECT_FALSE(Shown(hidden)) << hidden;
}

// A question asked from the pause menu stands in for it: the menu's buttons are not under it,
// Escape does not bring them back over it, the answer "no" does; resuming takes the question
// away.
TEST_F(ScreensTest, AQuestionStandsInForThePauseMenu) {
  Level(2);
  Press("IStatus");
  Frames(1);
  Press("PauseMainMenu");
  EXPECT_TRUE(Shown("StopGameUI"));
  EXPECT_FALSE(Shown("PauseUI"));
  const std::string escape = "f" + std::to_string(world.clock().frameCount() + 2) + " key tap Escape\n";
  world.GetSubsystem<engine::InputSystem>().SetBackend(
      std::make_unique<engine::ScriptedInput>(engine::ParseScript(escape)));
  Frames(4);
  // Escape answers the question as Stay does: the pause menu comes back instead of it, never
  // over it, and the game stays paused.
  EXPECT_EQ(gs().state, State::PAUSE);
  EXPECT_FALSE(Shown("StopGameUI"));
  EXPECT_TRUE(Shown("PauseUI")) << "Escape left neither the question nor the pause menu";
  Press("PauseMainMenu");
  EXPECT_TRUE(Shown("StopGameUI"));
  EXPECT_FALSE(Shown("PauseUI"));
  Press("CancelLeave");
  EXPECT_TRUE(Shown("PauseUI"));

  Press("PauseRestart");
  EXPECT_TRUE(Shown("RestartGameUI"));
  Press("IStatus");  // back to the game without an answer
  Frames(1);
  EXPECT_EQ(gs().state, State::RUNNING);
  EXPECT_FALSE(Shown("RestartGameUI"));
  EXPECT_FALSE(Shown("PauseUI"));
}

TEST_F(ScreensTest, RestartAsksFirstAndKeepsTheLevel) {
  Level(2);
  Press("IStatus");
  Press("PauseRestart");
  EXPECT_TRUE(Shown("RestartGameUI"));
  Press("CancelRestart");
  EXPECT_FALSE(Shown("RestartGameUI"));
  EXPECT_EQ(gs().state, State::PAUSE);

  Press("PauseRestart");
  Press("ConfirmRestart");
  EXPECT_EQ(gs().state, State::LOADING);
  ASSERT_TRUE(UntilLevelRuns(2));
  EXPECT_EQ(gs().settings.currentlevel, 2);
}

TEST_F(ScreensTest, AWonLevelOffersTheNextOneAndUnlocksIt) {
  Level(1, kRollEast);
  ASSERT_TRUE(FramesUntil([&] { return gs().state == State::ENDLEVEL; }, 600));
  Frames(1);
  EXPECT_TRUE(Shown("AllTargetUI"));
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);

  Press("NextLevel");
  ASSERT_TRUE(UntilLevelRuns(2));
  EXPECT_EQ(gs().settings.maxlevel, 2);
  EXPECT_FALSE(Shown("AllTargetUI"));
}

TEST_F(ScreensTest, LeavingALevelAsksFirstAndReturnsToTheTitle) {
  Level(2);
  Press("IStatus");
  Press("PauseMainMenu");
  EXPECT_TRUE(Shown("StopGameUI"));
  Press("ConfirmLeave");
  ASSERT_TRUE(FramesUntil([&] { return gs().state == State::START && Shown("StartUI"); }, 400));
  // The menu offers the highest level reached, not the one just left.
  EXPECT_EQ(LevelNumberShown(), std::to_string(gs().settings.maxlevel));
}

TEST_F(ScreensTest, TheVideoGuideIsOfferedOnTheFirstLevelOnly) {
  Level(2);
  Frames(1);
  EXPECT_FALSE(Shown("IVidGuide"));

  Level(1);
  ASSERT_TRUE(Shown("IVidGuide"));
  Press("IVidGuide");
  EXPECT_TRUE(Shown("VideoGuideUI"));
  EXPECT_EQ(gs().state, State::VIDEO);
  Press("CloseGuide");
  Frames(1);
  EXPECT_FALSE(Shown("VideoGuideUI"));
  EXPECT_EQ(gs().state, State::RUNNING);
  EXPECT_FALSE(Named("IVidGuide")->GetComponent<engine::Toggle>()->isOn());
}

// Escape ends the guide however long it is held, and the game goes on running: the held key
// does not pause the game the guide hands back to. Its close control says what it does.
struct GuideEscapeCase {
  const char* name;
  const char* script;
};

class GuideEscape : public ScreensTest, public testing::WithParamInterface<GuideEscapeCase> {};

TEST_P(GuideEscape, SkipsTheVideoWithoutPausing) {
  Level(1, GetParam().script);
  ASSERT_TRUE(FramesUntil([&] { return gs().state == State::VIDEO; }, 30));
  EXPECT_TRUE(Shown("VideoGuideUI"));
  Frames(60);
  EXPECT_FALSE(Shown("VideoGuideUI"));
  EXPECT_EQ(gs().state, State::RUNNING);
  EXPECT_FALSE(Shown("PauseUI"));
  const engine::GameObject* close = Named("CloseGuide");
  ASSERT_NE(close, nullptr);
  const auto* caption = close->GetComponentInChildren<engine::Text>(true);
  ASSERT_NE(caption, nullptr);
  EXPECT_NE(caption->text.find("Skip"), std::string::npos) << caption->text;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, GuideEscape,
    testing::Values(GuideEscapeCase{"tapped", "f5 key tap G\nf20 key tap Escape\n"},
                    GuideEscapeCase{"held", "f5 key tap G\nf20 key down Escape\nf50 key up Escape\n"},
                    GuideEscapeCase{"fromThePause",
                                    "f5 key tap P\nf10 key tap G\nf20 key down Escape\nf30 key up Escape\n"}),
    [](const testing::TestParamInfo<GuideEscapeCase>& p) { return std::string(p.param.name); });

TEST_F(ScreensTest, KeysPauseAndGoOn) {
  Level(1, "f5 key tap P\nf20 key tap Return\nf30 key tap Escape\nf40 key tap P\n");
  ASSERT_TRUE(FramesUntil([&] { return gs().state == State::PAUSE; }, 10));
  EXPECT_TRUE(Shown("PauseUI"));
  ASSERT_TRUE(FramesUntil([&] { return gs().state == State::RUNNING; }, 30));
  EXPECT_FALSE(Shown("PauseUI"));
  // Escape pauses too, and brings up the same panel; it stays paused until asked to resume.
  ASSERT_TRUE(FramesUntil([&] { return gs().state == State::PAUSE; }, 30));
  Frames(3);
  EXPECT_EQ(gs().state, State::PAUSE);
  EXPECT_TRUE(Shown("PauseUI"));
  ASSERT_TRUE(FramesUntil([&] { return gs().state == State::RUNNING; }, 30));
}

// The fade to black after a fall runs on game time, which stands still while a panel is up:
// the panel must not stay under a dark screen, and the fade goes on once play does.
TEST_F(ScreensTest, APanelThatComesUpDuringTheFadeAfterAFallIsNotCoveredByIt) {
  struct Case {
    const char* name;
    std::function<void()> bringUp;
    const char* panel;
    bool resumes;  // with the Resume button
  };
  const Case cases[] = {
      {"paused", [this] { Press("IStatus"); }, "PauseUI", true},
      {"time out", [this] { gs().time = gs().fulltime; }, "OutTimeUI", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Level(1);
    LevelState& controller = level();
    ASSERT_TRUE(FramesUntil([&] { return !controller.sceneStarting; }, 200));
    marble().transform().SetPosition(engine::Vector3(-1.5f, 1.5f, 1));  // just off the strip's west edge
    ASSERT_TRUE(FramesUntil([&] { return controller.respawning && controller.FadeImg->color.a > 0.4f; }, 400));
    c.bringUp();
    Frames(30);
    EXPECT_TRUE(Shown(c.panel));
    EXPECT_FALSE(Shown("FadeImage"));
    const float alpha = controller.FadeImg->color.a;
    EXPECT_GT(alpha, 0.4f);
    EXPECT_LT(alpha, 0.99f);  // it stood still
    if (!c.resumes) continue;

    Press("Resume");
    Frames(1);
    EXPECT_TRUE(Shown("FadeImage"));
    ASSERT_TRUE(FramesUntil([&] { return !controller.respawning; }, 200));
    EXPECT_NEAR(MarblePosition().x, 0.0f, 0.05f);
    ASSERT_TRUE(FramesUntil([&] { return !controller.sceneStarting; }, 200));
  }
}

TEST_F(ScreensTest, ThePlayerSettingsShowOnTheToggles) {
  GameState::Instance()->settings.music = false;
  GameState::Instance()->settings.tilt = true;
  Level(1);
  EXPECT_FALSE(Named("TMusic")->GetComponent<engine::Toggle>()->isOn());
  EXPECT_TRUE(Named("TTilt")->GetComponent<engine::Toggle>()->isOn());
  Press("TMusic");
  EXPECT_TRUE(gs().settings.music);
}

// What the platform offers shows on the screens: a browser without a motion sensor hides the
// tilt toggle until one reports, one that plays no video hides the guide, and Quit, with no
// program to end, leads back to the title.
struct PlatformRestore {
  ~PlatformRestore() { engine::PlatformTraits::ResetForTesting(); }
};

TEST_F(ScreensTest, TheTiltToggleShowsOnlyWhereTheDeviceCanBeTilted) {
  PlatformRestore restore;
  engine::PlatformTraits::SetHasTilt(false);
  Level(1);
  Frames(1);
  EXPECT_NE(Named("TTilt"), nullptr);
  EXPECT_FALSE(Shown("TTilt"));
  EXPECT_TRUE(Shown("TMusic"));
  engine::PlatformTraits::SetHasTilt(true);  // the first motion reading arrived
  Frames(1);
  EXPECT_TRUE(Shown("TTilt"));
  Press("TTilt");
  EXPECT_TRUE(gs().settings.tilt);
}

// On a desktop the tilt switch is off and hidden at a first start; once the tilt keys tip the
// virtual device (a reading other than lying at rest), it shows, still off.
TEST_F(ScreensTest, ADesktopOffersTiltOnlyOnceATiltReadingArrives) {
  PlatformRestore restore;
  engine::PlatformTraits::ResetForTesting();
  Level(1, "f10 accel 0.3 0 -0.95\n");
  Frames(1);
  EXPECT_FALSE(gs().settings.tilt) << "tilt is not on by default";
  EXPECT_FALSE(Shown("TTilt"));
  ASSERT_TRUE(FramesUntil([&] { return Shown("TTilt"); }, 30));
  EXPECT_FALSE(Named("TTilt")->GetComponent<engine::Toggle>()->isOn());
  EXPECT_FALSE(gs().settings.tilt);
}

TEST_F(ScreensTest, TheVideoGuideIsOfferedOnLevelOneOnlyWhereVideosPlay) {
  PlatformRestore restore;
  for (const bool plays : {true, false}) {
    SCOPED_TRACE(plays);
    engine::PlatformTraits::SetPlaysVideoForTesting(plays);
    Level(1);
    Frames(1);
    EXPECT_EQ(Shown("IVidGuide"), plays);
  }
}

TEST_F(ScreensTest, WhereTheProgramCannotEndQuitLeadsBackToTheTitle) {
  PlatformRestore restore;
  engine::PlatformTraits::SetQuitEndsProgramForTesting(false);
  Title(2);
  Press("Quit");
  ASSERT_TRUE(FramesUntil([&] { return Shown("StartUI") && gs().state == State::START; }, 200));
  EXPECT_FALSE(world.quitRequested());
  Press("Play");
  EXPECT_TRUE(UntilLevelRuns(2)) << "the title still works";

  engine::PlatformTraits::ResetForTesting();
  Title(2);
  Press("Quit");
  EXPECT_TRUE(world.quitRequested()) << "a desktop program ends";
}

}  // namespace
}  // namespace orbwander::test
