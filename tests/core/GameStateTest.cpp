/*
 * Drives GameState through an engine::World one frame at a time and checks its states, timer,
 * target count, time scale and saved settings. The start-up routine runs twice, inside
 * GameState::Instance and again in the first frame, so Playing runs a frame before it sets RUNNING
 * and the level length. From then on each Frame call advances the update once, and the results are
 * read from the object's fields, from engine::Time or from the settings file through Stored. Tests
 * that watch the time scale first set it to 0.5, a value no state sets, to tell "left alone" from
 * "set".
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "core/CoreTestEnv.h"
#include "core/GameState.h"
#include "core/SettingsXml.h"
#include "engine/core/World.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace orbwander {
namespace {

using test::CoreTest;
using test::WriteText;

// The CoreTest base is built before the world and destroyed after it, so the data folder and the
// cleared hooks are in place for the world's whole life. The input reference points into world,
// which must therefore stay declared first.
class GameStateTest : public CoreTest {
 protected:
  GameStateTest() : input(world.GetSubsystem<engine::InputSystem>()) {}

  // Replaces the input backend. Script frames count from the world's first frame, and a key that
  // goes down without a matching up stays held for the rest of the test.
  void Script(const char* text) {
    input.SetBackend(std::make_unique<engine::ScriptedInput>(engine::ParseScript(text)));
  }
  void Frame() { world.RunFrame(1.0 / 60); }
  // A game state past its first frame, playing a level of 60 s.
  GameState* Playing() {
    GameState* gs = GameState::Instance();
    // The second start-up run happens here. If the state were set after Instance but before this
    // frame, that run would still reset the timer and save the settings in the middle of the
    // test's own set-up.
    Frame();
    gs->state = State::RUNNING;
    gs->fulltime = 60;
    return gs;
  }
  static engine::GameObject* Target() {
    engine::GameObject* t = engine::GameObject::Create("target");
    t->SetTag("Target");
    return t;
  }
  Settings Stored() const { return SettingsXml::Read(SettingsBytes()); }

  engine::World world;
  engine::InputSystem& input;
};

TEST_F(GameStateTest, ANewInstanceStartsUpAndIsShared) {
  GameState* gs = GameState::Instance();
  EXPECT_EQ(gs->gameObject().name(), "gamestate");
  EXPECT_TRUE(gs->gameObject().dontDestroyOnLoad());
  EXPECT_EQ(gs->state, State::INIT);
  EXPECT_EQ(gs->maxtarget, 100);
  EXPECT_EQ(gs->currenttarget, 0);
  EXPECT_EQ(gs->currentControlType, ControlType::NONE);
  EXPECT_EQ(gs->settings.currentlevel, 1);
  const Settings stored = Stored();  // written by the start-up routine
  EXPECT_EQ(stored.gameid, gs->settings.gameid);
  EXPECT_EQ(stored.maxlevel, 1);
  EXPECT_EQ(stored.currentlevel, 1);
  EXPECT_TRUE(stored.tutorial);
  EXPECT_FALSE(stored.music);
  EXPECT_FALSE(stored.tilt);
  // The digest flag is true in memory, but the saved file must carry no element for it.
  EXPECT_EQ(SettingsBytes().find("<digest>"), std::string::npos);
  EXPECT_TRUE(gs->settings.digest);
  EXPECT_EQ(GameState::Instance(), gs);

  // The shared pointer has to be cleared along with the object, or the next Instance call would
  // return a destroyed one.
  engine::DestroyImmediate(&gs->gameObject());
  EXPECT_EQ(GameState::Existing(), nullptr);
  GameState* again = GameState::Instance();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(engine::GameObject::FindAll("gamestate").size(), 1u);
}

TEST_F(GameStateTest, StartUpResetsTheLevelOnlyWhileNobodySetAState) {
  Settings stored;
  stored.maxlevel = 8;
  stored.currentlevel = 5;
  stored.Save();
  GameState* gs = GameState::Instance();
  EXPECT_EQ(gs->settings.maxlevel, 8);
  EXPECT_EQ(gs->settings.currentlevel, 1);
  EXPECT_EQ(Stored().currentlevel, 1);
  EXPECT_EQ(gs->time, 0);

  // Between the two runs: a level controller sets its state, a save stores level 6, and an
  // unsaved change is made. The second run keeps both and saves them.
  gs->state = State::START;
  gs->settings.currentlevel = 6;
  gs->settings.Save();
  // Not saved on purpose: if the second run read the file again, this change would be lost while
  // level 6 survived.
  gs->settings.music = true;
  gs->time = 12;
  Frame();
  EXPECT_EQ(gs->settings.currentlevel, 6);
  EXPECT_TRUE(gs->settings.music);
  // The timer is reset by the second run even with a state set; only the level reset depends on
  // INIT.
  EXPECT_EQ(gs->time, 0);
  EXPECT_TRUE(Stored().music);
}

TEST_F(GameStateTest, TheSecondStartUpRunResetsTheLevelWhenTheStateIsStillInit) {
  GameState* gs = GameState::Instance();
  // Saving level 6 is not enough to keep it. The first frame's run looks at the state, finds INIT
  // and puts level 1 back, so code that picks a level this early must also set a state.
  gs->settings.currentlevel = 6;
  gs->settings.Save();
  Frame();
  EXPECT_EQ(gs->settings.currentlevel, 1);
}

TEST_F(GameStateTest, EscapeHeldPausesOnlyWhileRunningAndNeverTogglesBack) {
  Script("f3 key down Escape\n");
  GameState* gs = Playing();  // frame 1
  Frame();                    // frame 2
  const float timeBefore = gs->time;
  EXPECT_GT(timeBefore, 0);
  Frame();  // frame 3: Escape held
  EXPECT_EQ(gs->state, State::PAUSE);
  EXPECT_EQ(engine::Time::timeScale(), 0);
  EXPECT_EQ(gs->time, timeBefore);  // the update ended there
  Frame();                          // still held while paused: nothing changes
  EXPECT_EQ(gs->state, State::PAUSE);
  EXPECT_EQ(engine::Time::timeScale(), 0);
  gs->Resume();
  EXPECT_EQ(engine::Time::timeScale(), 1);
  // Escape has been down since frame 3, and the update acts on the key being held, not on the
  // moment it is pressed. A resumed game therefore pauses again in its next frame until the key is
  // released.
  Frame();
  EXPECT_EQ(gs->state, State::PAUSE);
}

TEST_F(GameStateTest, EscapeLeavesOtherStatesAlone) {
  struct Case {
    State state;
    float scaleAfter;  // what the update sets, or the 0.5 left in place
  };
  const Case cases[] = {{State::START, 1}, {State::PAUSE, 0}, {State::VIDEO, 0.5f}, {State::ENDLEVEL, 0}};
  Script("f2 key down Escape\n");
  GameState* gs = GameState::Instance();
  // This is frame 1; Escape goes down in frame 2, so it is held for every case below.
  Frame();
  for (const Case& c : cases) {
    gs->state = c.state;
    engine::Time::SetTimeScale(0.5f);
    Frame();
    EXPECT_EQ(gs->state, c.state) << static_cast<int>(c.state);
    EXPECT_EQ(engine::Time::timeScale(), c.scaleAfter) << static_cast<int>(c.state);
  }
}

TEST_F(GameStateTest, TheTimeScaleFollowsTheState) {
  struct Case {
    State state;
    float scale;
  };
  // START and RUNNING set 1; PAUSE, ENDLEVEL, ENDGAME and LOADING set 0; INIT, QUIT and VIDEO
  // leave the scale as they find it.
  const Case cases[] = {
      {State::INIT, 0.5f}, {State::START, 1},   {State::PAUSE, 0},   {State::RUNNING, 1},  {State::ENDLEVEL, 0},
      {State::ENDGAME, 0}, {State::QUIT, 0.5f}, {State::LOADING, 0}, {State::VIDEO, 0.5f},
  };
  GameState* gs = Playing();
  for (const Case& c : cases) {
    gs->state = c.state;
    gs->time = 0;
    engine::Time::SetTimeScale(0.5f);
    Frame();
    EXPECT_EQ(engine::Time::timeScale(), c.scale) << static_cast<int>(c.state);
    EXPECT_EQ(gs->state, c.state) << static_cast<int>(c.state);
  }
}

// The collected count is the maximum less the active targets still in the scene: with a maximum of
// 2, two targets give 0, one gives 1 and none gives 2. The update tests the count left by the
// previous frame before it counts again, hence the extra frame before ENDLEVEL.
TEST_F(GameStateTest, TheLevelEndsOneFrameAfterTheLastTargetGoes) {
  GameState* gs = Playing();
  engine::GameObject* a = Target();
  engine::GameObject* b = Target();
  gs->setMaxTarget(2);
  Frame();
  EXPECT_EQ(gs->currenttarget, 0);
  engine::DestroyImmediate(a);
  Frame();
  EXPECT_EQ(gs->currenttarget, 1);
  EXPECT_FLOAT_EQ(gs->getTargetPerc(), 0.5f);
  engine::DestroyImmediate(b);
  Frame();  // frame n: the count is full, the state not yet
  EXPECT_EQ(gs->currenttarget, 2);
  EXPECT_EQ(gs->state, State::RUNNING);
  Frame();
  EXPECT_EQ(gs->state, State::ENDLEVEL);
  EXPECT_EQ(engine::Time::timeScale(), 1);  // ending does not touch the scale; the next frame does
  Frame();
  EXPECT_EQ(engine::Time::timeScale(), 0);
}

TEST_F(GameStateTest, InactiveTargetsDoNotCount) {
  GameState* gs = Playing();
  Target();
  // Counts as collected: 2 wanted less 1 active gives 1.
  Target()->SetActive(false);
  gs->setMaxTarget(2);
  Frame();
  EXPECT_EQ(gs->currenttarget, 1);
  EXPECT_EQ(gs->getTarget().size(), 1u);
}

TEST_F(GameStateTest, TimeOutIsTestedBeforeCompletion) {
  struct Case {
    float time;
    State expected;
  };
  // With a level of 60 s, 60 and 75 both leave the timer at 0, so the game is lost although every
  // target is collected. At 59.5 there is still half a second left, and completion wins.
  const Case cases[] = {{60, State::ENDGAME}, {75, State::ENDGAME}, {59.5f, State::ENDLEVEL}};
  GameState* gs = Playing();
  for (const Case& c : cases) {
    gs->state = State::RUNNING;
    gs->maxtarget = 3;
    // Set by hand, which works because the update tests this field before it counts the targets
    // again.
    gs->currenttarget = 3;  // every target collected last frame
    gs->time = c.time;
    Frame();
    EXPECT_EQ(gs->state, c.expected) << c.time;
  }
}

TEST_F(GameStateTest, TheTimerRunsOnScaledTimeUntilTheAllowanceIsUsed) {
  GameState* gs = Playing();
  // One target left to collect keeps the count at 0 of 1, so only the timer can end this level.
  Target();
  gs->setMaxTarget(1);
  gs->fulltime = 0.1f;
  EXPECT_FLOAT_EQ(gs->getTimer(), 1);
  int frames = 0;
  while (gs->state == State::RUNNING && frames < 100) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(gs->state, State::ENDGAME);
  EXPECT_EQ(frames, 7);  // six frames of 1/60 s use 0.1 s; the seventh sees the timer at 0
  EXPECT_FLOAT_EQ(gs->getTimer(), 0);
  // The frame that finds the time used up still adds its own 1/60 s, so the time ends at about
  // 0.117 s, past the 0.1 s allowed, while getTimer stays at 0.
  EXPECT_NEAR(gs->getTime(), 7.0 / 60, 1e-5);
}

TEST_F(GameStateTest, LevelsWithoutTargetsOrWithoutTimeNeverEnd) {
  struct Case {
    const char* name;
    float fulltime;
    int maxtarget;
  };
  // A zero switches its own test off. Without that, a fulltime of 0 would be used up at once, and
  // a maxtarget of 0 would already be matched by a count of 0.
  const Case cases[] = {{"no time allowance", 0, 1}, {"no targets", 60, 0}, {"neither", 0, 0}};
  for (const Case& c : cases) {
    GameState* gs = Playing();
    gs->fulltime = c.fulltime;
    gs->maxtarget = c.maxtarget;
    engine::GameObject* target = c.maxtarget > 0 ? Target() : nullptr;  // one left to collect
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(gs->state, State::RUNNING) << c.name;
    // Each case needs a new instance with its own first frame, and a target left behind would be
    // counted in the next case.
    engine::DestroyImmediate(&gs->gameObject());
    if (target) engine::DestroyImmediate(target);
  }
}

// At scale 0 a frame adds a delta of 0 to the average, which leaves half of the old value. Halving
// a double of this size is exact, so the checks can use EXPECT_EQ.
TEST_F(GameStateTest, TheFrameRateAverageHalvesEveryFrameAtTimeScaleZero) {
  GameState* gs = GameState::Instance();
  gs->state = State::START;
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_NEAR(gs->fps, 60, 0.01);
  gs->Pause();
  const float time = gs->time;
  for (int i = 0; i < 10; ++i) {
    const double before = gs->averageDeltaTime();
    Frame();
    EXPECT_EQ(gs->averageDeltaTime(), before * 0.5);
    EXPECT_EQ(gs->fps, 1.0 / gs->averageDeltaTime());
  }
  // About 1070 halvings take 1/60 below the smallest double, so 1100 more reach exactly 0, and 1.0
  // / 0 is then infinity. Readers of fps must cope with that after a long pause.
  for (int i = 0; i < 1100; ++i) Frame();
  EXPECT_EQ(gs->averageDeltaTime(), 0);
  EXPECT_EQ(gs->fps, std::numeric_limits<double>::infinity());
  EXPECT_EQ(gs->time, time);
}

TEST_F(GameStateTest, SetLevelSavesOnlyWhenTheHighestLevelRises) {
  GameState* gs = Playing();
  gs->settings.maxlevel = 4;
  gs->settings.Save();
  const std::string saved = SettingsBytes();
  // Includes 4, equal to the highest level, which must not save either. The new current level then
  // exists only in memory until something else saves.
  for (int level : {2, 4, 1}) {
    gs->setLevel(level);
    EXPECT_EQ(gs->settings.currentlevel, level);
    EXPECT_EQ(gs->settings.maxlevel, 4);
    EXPECT_EQ(SettingsBytes(), saved) << level;
  }
  gs->setLevel(5);
  EXPECT_EQ(gs->settings.maxlevel, 5);
  EXPECT_EQ(Stored().maxlevel, 5);
  EXPECT_EQ(Stored().currentlevel, 5);
}

// Zero means that no level is chosen. getLevel then writes the highest level back into
// currentlevel, so it changes the settings in memory, but it does not save them.
TEST_F(GameStateTest, GetLevelTakesTheHighestLevelWhenTheCurrentOneIsZero) {
  GameState* gs = Playing();
  gs->settings.maxlevel = 9;
  gs->settings.currentlevel = 0;
  const std::string saved = SettingsBytes();
  EXPECT_EQ(gs->getLevel(), 9);
  EXPECT_EQ(gs->settings.currentlevel, 9);
  EXPECT_EQ(SettingsBytes(), saved);
  gs->settings.currentlevel = 3;
  EXPECT_EQ(gs->getLevel(), 3);
}

TEST_F(GameStateTest, TiltAndMusicAreSavedAtOnce) {
  GameState* gs = Playing();
  gs->setTilt(true);
  EXPECT_TRUE(gs->isTilt());
  EXPECT_TRUE(Stored().tilt);
  gs->setMusic(true);
  EXPECT_TRUE(gs->isMusic());
  EXPECT_TRUE(Stored().music);
  gs->setTilt(false);
  EXPECT_FALSE(Stored().tilt);
  // Each setter saves the whole settings, so switching tilt off must not lose the music value
  // stored earlier.
  EXPECT_TRUE(Stored().music);
}

TEST_F(GameStateTest, AccessorsOverTimerTargetsAndState) {
  GameState* gs = Playing();
  // 1 - 15 / 60 = 0.75. At 70 s the same sum would be negative, and the result is held at 0.
  gs->time = 15;
  EXPECT_FLOAT_EQ(gs->getTimer(), 0.75f);
  gs->time = 70;
  EXPECT_FLOAT_EQ(gs->getTimer(), 0);
  gs->resetTimer();
  EXPECT_EQ(gs->getTime(), 0);
  gs->maxtarget = 3;
  gs->currenttarget = 1;
  EXPECT_FLOAT_EQ(gs->getTargetPerc(), 1.0f / 3);

  engine::Time::SetTimeScale(0.5f);
  gs->Finish();
  EXPECT_TRUE(gs->isFinished());
  EXPECT_EQ(gs->state, State::ENDLEVEL);
  gs->EndGame();
  EXPECT_EQ(gs->state, State::ENDGAME);
  gs->EndLevel();
  EXPECT_EQ(gs->state, State::ENDLEVEL);
  EXPECT_EQ(engine::Time::timeScale(), 0.5f);  // none of the three touches it
  gs->Pause();
  EXPECT_TRUE(gs->isPause());
  EXPECT_FALSE(gs->isFinished());
  EXPECT_EQ(engine::Time::timeScale(), 0);
  gs->Resume();
  EXPECT_TRUE(gs->isRunning());
  EXPECT_EQ(engine::Time::timeScale(), 1);
}

// getPlayer can go from an object to null between two calls, so a caller must check the result
// each time rather than rely on an earlier one.
TEST_F(GameStateTest, ThePlayerIsTheActiveObjectNamedPlayer) {
  GameState* gs = Playing();
  EXPECT_EQ(gs->getPlayer(), nullptr);
  engine::GameObject* player = engine::GameObject::Create("Player");
  EXPECT_EQ(gs->getPlayer(), player);
  player->SetActive(false);
  EXPECT_EQ(gs->getPlayer(), nullptr);
}

TEST_F(GameStateTest, QuittingSetsQuitAndClearsTheSharedInstance) {
  GameState* gs = Playing();
  world.NotifyQuit();
  // The object itself outlives the quit notice and can still be read here; only the shared pointer
  // is gone.
  EXPECT_EQ(gs->state, State::QUIT);
  EXPECT_EQ(GameState::Existing(), nullptr);
}

TEST_F(GameStateTest, HooksOfLaterLayersRunAtTheirSteps) {
  int signIns = 0;
  GameStateHooks::Current().initPlayService = [&](GameState& gs) {
    ++signIns;
    // The timer is reset before this hook runs and the settings are saved after it, so a change
    // the hook makes to the settings reaches the file.
    EXPECT_EQ(gs.time, 0);
    gs.settings.music = true;  // before the save of the start-up routine
  };
  GameState* gs = GameState::Instance();
  EXPECT_EQ(signIns, 1);
  EXPECT_TRUE(Stored().music);
  Frame();
  EXPECT_EQ(signIns, 2);

  std::vector<ControlType> seen;
  GameStateHooks::Current().controlTypeSet = [&](ControlType ct) { seen.push_back(ct); };
  gs->setCurrentControlType(ControlType::MOUSE);
  // The same value again still calls the hook: there is no test for a change.
  gs->setCurrentControlType(ControlType::MOUSE);
  EXPECT_EQ(gs->getCurrentControlType(), ControlType::MOUSE);
  EXPECT_EQ(seen, (std::vector<ControlType>{ControlType::MOUSE, ControlType::MOUSE}));

  EXPECT_EQ(gs->getVornMap(), nullptr);
  // Only its address is used. The pointer is compared and never followed, so no real map is
  // needed.
  int mapStandIn = 0;
  GameStateHooks::Current().getVornMap = [&] { return reinterpret_cast<VornMap*>(&mapStandIn); };
  EXPECT_EQ(gs->getVornMap(), reinterpret_cast<VornMap*>(&mapStandIn));

  EXPECT_FALSE(gs->IsAppInstalled(GameState::kPlayGamesPackage));
}

}  // namespace
}  // namespace orbwander
