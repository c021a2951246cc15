/*
 * Runs the tutorial in a headless scene and checks what it does to steps, markers, pictograms,
 * saved settings and the marble's motion. Tests write the tutorial's public fields directly,
 * advance the world by frames, then read back the step, the running flag and the names of the
 * pictograms shown. A hint starts by one of two routes: a tick, which first searches markers and
 * may complete steps, or StartHint, which skips the ticks and plays the animation alone. Anything
 * that depends on a marker or on the selected tile has to take the first route. Parameterised
 * fixtures share the one base, so each case begins with a newly built scene and tutorial.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/GameState.h"
#include "core/GameStateHooks.h"
#include "core/Settings.h"
#include "editor/Editor.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "level/TargetHooks.h"
#include "level/TargetScript.h"
#include "mapview/MapManager.h"
#include "terrain/VornMap.h"
#include "ui/TutorialScene.h"

namespace orbwander::test {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using Step = Tutorial::Step;
using Names = std::vector<std::string>;

// Screen positions pass through the canvas's scale: equal to a small fraction of a pixel.
testing::AssertionResult Near(const Vector3& actual, const Vector3& expected) {
  // The limit covers the full 3D distance, so callers comparing flat screen points set z to 0 on
  // both sides. A NaN coordinate makes the comparison false and is reported as a failure.
  if (glm::distance(actual, expected) < 0.01f) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                     << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Two names A and B give "[A B]" and an empty set gives "[]", so a moment with nothing shown stays
// visible when several sets are joined into one text.
std::string Describe(const Names& names) {
  std::string text = "[";
  // A length above 1 means that a name already follows the bracket, so a space is due before the
  // next one.
  for (const std::string& n : names) text += (text.size() > 1 ? " " : "") + n;
  return text + "]";
}

// The successive distinct sets of shown pictograms while frames run.
class Timeline {
 public:
  // Collapses runs of equal sets but keeps a set that comes back later: [], [A], [A], [] is stored
  // as three entries. The first reading is stored even if it is empty.
  void Record(const Names& shown) {
    if (sets_.empty() || sets_.back() != shown) sets_.push_back(shown);
  }
  const std::vector<Names>& sets() const { return sets_; }
  // Joins the sets without a separator, since the brackets already mark where one ends. Comparing
  // this text checks order and repetitions at once and prints readably on failure.
  std::string text() const {
    std::string t;
    for (const Names& s : sets_) t += Describe(s);
    return t;
  }

 private:
  std::vector<Names> sets_;
};

class TutorialTest : public TutorialScene {
 protected:
  // The base constructor has finished by now, so the scene's objects exist when the tutorial looks
  // them up.
  TutorialTest() { CreateTutorial(); }

  // Runs frames of `frame` real seconds for `seconds`, recording what is shown after each.
  Timeline Play(double seconds, double frame = kFrame) {
    Timeline timeline;
    // The state before the first frame counts too, so a hint that changes the pictograms in its
    // very first frame yields two entries.
    timeline.Record(Shown());
    // The last frame may run past the end: with 1.0 s and frames of 0.3 s, four frames run and 1.2
    // s go by.
    for (double t = 0; t < seconds; t += frame) {
      Frames(1, frame);
      timeline.Record(Shown());
    }
    return timeline;
  }
  // Starts the hint of `s` with `control`, outside the ticks (which stay off on level 2).
  void StartHint(Step s, ControlType control) {
    // Level 2 is outside the levels the tutorial acts on, so no tick can move the step or retarget
    // the hint while a test watches it.
    gs().settings.currentlevel = 2;
    // Assigned directly, because setCurrentControlType counts as steering input and ends a running
    // hint.
    gs().currentControlType = control;
    tutorial->step = s;
    // Comes last: the step and the control type decide which hint plays and with which pictograms.
    tutorial->StartTutorial();
  }
};

// ---- step table ---------------------------------------------------------------------------------

struct StepCase {
  Step from;
  // Matters for MOVE alone, which is complete once the marble is more than 10 units from its
  // marker. The other rows pass 0 to show that they ignore it.
  float lastDistance;
  Step to;
};

TEST_F(TutorialTest, NextStepFollowsTheWalkThrough) {
  // The initial distance stands for "no marker measured" and lets MOVE pass. Exactly 10 keeps the
  // step while 10.01 completes it, and a value outside the enumeration ends at NONE. IDEA is left
  // out because completing it writes the stored settings, which the check after the loop expects
  // to be untouched.
  const std::vector<StepCase> cases = {
      {Step::MOVE, Tutorial::kInitialLastDistance, Step::VIEW},
      {Step::MOVE, 10.0f, Step::MOVE},
      {Step::MOVE, 10.01f, Step::VIEW},
      {Step::VIEW, 0.0f, Step::PAUSE},
      {Step::PAUSE, 0.0f, Step::CRAFTDOWN},
      {Step::CRAFTDOWN, 0.0f, Step::CRAFTUP},
      {Step::CRAFTUP, 0.0f, Step::CRAFTSMOOTH},
      {Step::CRAFTSMOOTH, 0.0f, Step::RESUME},
      {Step::RESUME, 0.0f, Step::IDEA},
      {Step::NONE, 0.0f, Step::NONE},
      {static_cast<Step>(42), 0.0f, Step::NONE},
  };
  for (const StepCase& c : cases) {
    // Both fields are set anew in each row, since nextStep overwrites the step and the rows must
    // not depend on one another.
    tutorial->step = c.from;
    tutorial->lastDistance = c.lastDistance;
    tutorial->nextStep();
    EXPECT_EQ(tutorial->step, c.to) << Tutorial::StepName(c.from) << " at " << c.lastDistance;
  }
  // Nothing before the last step touches the stored flag.
  EXPECT_TRUE(Settings::Load().tutorial);
}

TEST_F(TutorialTest, CompletingTheIdeaStepSavesTheTutorialOff) {
  tutorial->step = Step::IDEA;
  // Leaving IDEA clears the flag twice, in the running game state and in the settings that a fresh
  // load reads, so both are checked.
  tutorial->nextStep();
  EXPECT_EQ(tutorial->step, Step::NONE);
  EXPECT_FALSE(gs().settings.tutorial);
  EXPECT_FALSE(Settings::Load().tutorial);

  // A later session: the tutorial starts at MOVE again but stays silent.
  tutorial->step = Step::MOVE;
  // Gives a tick something to find. That gameobject is still null at the end therefore shows that
  // the marker search did not run at all.
  Marker("MOVEObject", Vector3(30, 1, 30));
  gs().currentControlType = ControlType::MOUSE;
  // Each round is one tick plus 60 ordinary frames, long enough for a hint that had wrongly
  // started to get past its first half second.
  for (int i = 0; i < 3; ++i) {
    Tick();
    Frames(60);
  }
  EXPECT_EQ(tutorial->step, Step::MOVE);
  EXPECT_FALSE(tutorial->running);
  EXPECT_EQ(tutorial->gameobject.get(), nullptr);
}

// ---- ticks --------------------------------------------------------------------------------------

// Without any marker every tick completes a step (the editing hints have nothing to point at),
// in real time, so a paused game goes through too.
TEST_F(TutorialTest, WithoutMarkersEveryTickCompletesAStepInRealTime) {
  // Stops game time, so whatever progress follows must come from the real-time clock. The check on
  // time() at the end confirms that game time stayed at 0.
  world.clock().SetTimeScale(0);
  Frames(3, 1.0);  // exactly 3 s: not yet a tick
  EXPECT_EQ(tutorial->step, Step::MOVE);

  const std::vector<Step> expected = {Step::VIEW,        Step::PAUSE, Step::CRAFTDOWN, Step::CRAFTUP,
                                      Step::CRAFTSMOOTH, Step::IDEA,  Step::NONE};
  // Holds one value per frame in which the step changed. A step entered and left within the same
  // tick leaves no entry, which is why RESUME is absent from the expected list.
  std::vector<Step> seen;
  double last = 0;
  // With frames of 1 s a tick falls on every fourth second, as 3 s is not yet more than the
  // interval. Seven ticks end at 28 s, 3 s of which have already run, so 25 frames suffice and 40
  // only bounds a run that gets stuck.
  for (int frame = 0; frame < 40 && tutorial->step != Step::NONE; ++frame) {
    const Step before = tutorial->step;
    Frames(1, 1.0);
    if (tutorial->step != before) {
      seen.push_back(tutorial->step);
      // lasttime is the real time of the latest tick, so the difference is the gap between two
      // ticks, or from the start for the first one.
      EXPECT_GT(tutorial->lasttime - last, Tutorial::kTickInterval);
      last = tutorial->lasttime;
    }
  }
  EXPECT_EQ(seen, expected);  // RESUME completes in its own tick: the game is not paused
  EXPECT_FALSE(Settings::Load().tutorial);
  EXPECT_EQ(world.clock().time(), 0.0);
}

TEST_F(TutorialTest, ATickComesOnlyAfterMoreThanThreeRealSeconds) {
  // Exactly the interval is not enough, because the comparison is strict. The 0.01 s added next
  // brings the tick.
  Frames(1, 3.0);
  EXPECT_EQ(tutorial->lasttime, 0.0);
  EXPECT_EQ(tutorial->step, Step::MOVE);
  Frames(1, 0.01);
  EXPECT_DOUBLE_EQ(tutorial->lasttime, 3.01);
  EXPECT_EQ(tutorial->step, Step::VIEW);
  // The clock now stands at 6.00, only 2.99 s after the tick at 3.01. The interval counts from the
  // last tick and not from multiples of three seconds.
  Frames(1, 2.99);
  EXPECT_EQ(tutorial->step, Step::VIEW);
}

struct GateCase {
  const char* name;
  int level;
  bool flag;
  // Whether the tutorial acts at all under this level and flag. The test compares its checks with
  // this value, so one body covers both outcomes.
  bool works;
};

class TutorialGate : public TutorialTest, public testing::WithParamInterface<GateCase> {};

// Checks the gate in two places: the per-frame halting of the marble during VIEW, and the ticks
// that search markers and start hints.
TEST_P(TutorialGate, OnlyLevelOneWithTheFlagOn) {
  const GateCase& c = GetParam();
  gs().settings.currentlevel = c.level;
  gs().settings.tutorial = c.flag;
  gs().currentControlType = ControlType::MOUSE;

  // VIEW halts the marble every frame, not only at ticks.
  tutorial->step = Step::VIEW;
  marbleBody().SetVelocity(Vector3(1, 0, 0));
  marbleBody().SetAngularVelocity(Vector3(0, 0, 3));
  // One short frame is far below the tick interval, so a halt seen here cannot come from a tick.
  Frames(1);
  // Comparing two booleans also covers the closed gate: there the marble must keep both its
  // velocity and its spin.
  EXPECT_EQ(marbleBody().velocity() == Vector3(0), c.works);
  EXPECT_EQ(marbleBody().angularVelocity() == Vector3(0), c.works);

  tutorial->step = Step::MOVE;
  // Two units away is within the 10 that MOVE allows, so the step stays at MOVE whether or not the
  // gate is open.
  Marker("MOVEObject", marble->transform().position() + Vector3(0, 0, 2));
  // Collected over all frames, since a hint has blank phases and a single look at the end could
  // fall into one.
  Names everShown;
  for (int i = 0; i < 2; ++i) {
    Tick();
    for (int f = 0; f < 200; ++f) {
      Frames(1);
      for (const std::string& n : Shown()) everShown.push_back(n);
    }
  }
  // With the gate closed even the search is skipped, so no marker is remembered.
  EXPECT_EQ(tutorial->gameobject.get() != nullptr, c.works);
  EXPECT_EQ(everShown.empty(), !c.works) << Describe(everShown);
  EXPECT_EQ(tutorial->step, Step::MOVE);
}

// Level 0 counts like level 1. Level 2, or level 1 with the flag off, silences the tutorial.
INSTANTIATE_TEST_SUITE_P(Tutorial, TutorialGate,
                         testing::Values(GateCase{"levelOne", 1, true, true}, GateCase{"levelZero", 0, true, true},
                                         GateCase{"levelTwo", 2, true, false}, GateCase{"flagOff", 1, false, false}),
                         [](const testing::TestParamInfo<GateCase>& param) { return std::string(param.param.name); });

// ---- markers ------------------------------------------------------------------------------------

TEST_F(TutorialTest, MarkerSearchTakesTheNearestActiveOrNot) {
  const Vector3 at = marble->transform().position();
  Marker("MOVEObject", at + Vector3(30, 0, 0));
  // Inactive on purpose: the search has to include markers that are switched off, and this one is
  // meant to win.
  GameObject* nearest = Marker("MOVEObject", at + Vector3(0, 0, 5), false);
  Marker("MOVEObject", at + Vector3(-5, 0, 0));  // as near, but later: the first one stays
  Marker("VIEWObject", at + Vector3(1, 0, 0));   // another step's marker
  engine::LogCapture log;
  // One tick searches the MOVE markers and then decides about the step with the distance it has
  // just measured.
  Tick();
  EXPECT_EQ(tutorial->gameobject.get(), nearest);
  EXPECT_FLOAT_EQ(tutorial->lastDistance, 5.0f);
  EXPECT_EQ(tutorial->step, Step::MOVE);  // within 10 units: not done
  // The search logs a marker when it beats the best distance so far: 30 is taken first, 5 beats
  // 30, and the second marker at 5 is not strictly nearer. That makes two lines.
  std::size_t lines = 0;
  for (std::size_t p = log.text().find("gmoj:MOVEObject"); p != std::string::npos;
       p = log.text().find("gmoj:MOVEObject", p + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 2u);  // the far one, then the nearest

  // The marble rolls away: the next tick measures more than 10 and MOVE is done.
  marble->transform().SetPosition(at + Vector3(0, 0, 16));
  // Without clearing, the MOVE lines of the first tick would satisfy the order check below.
  log.Clear();
  Tick();
  EXPECT_EQ(tutorial->step, Step::VIEW);
  EXPECT_LT(log.text().find("gmoj:MOVEObject"), log.text().find("gmoj:VIEWObject")) << log.text();

  // In the same tick the next step searches its own markers: its hint starts from there.
  EXPECT_EQ(tutorial->gameobject->name(), "VIEWObject");
  // Measured from the marble's new place: the square root of 16 * 16 + 1 * 1, about 16.03. A
  // distance left over from MOVE would be 11.
  EXPECT_FLOAT_EQ(tutorial->lastDistance, glm::distance(at + Vector3(0, 0, 16), at + Vector3(1, 0, 0)));
}

TEST_F(TutorialTest, AMarkerFoundEarlierStaysWhenTheStepHasNone) {
  // At 20 units the marker is found and MOVE is completed in the same tick, which leaves this
  // object remembered when VIEW begins.
  GameObject* move = Marker("MOVEObject", marble->transform().position() + Vector3(0, 0, 20));
  Tick();
  ASSERT_EQ(tutorial->step, Step::VIEW);
  Tick();  // heading 0: VIEW stays, and there is no VIEW marker
  EXPECT_EQ(tutorial->step, Step::VIEW);
  // A search without a match leaves the previous object in place and does not reset it to null.
  // That also keeps VIEW from being skipped as a step without any marker.
  EXPECT_EQ(tutorial->gameobject.get(), move);
}

TEST_F(TutorialTest, MarkersBeyondTheSearchRangeAreNeverFound) {
  // The search accepts only markers nearer than its starting distance, and this one lies one unit
  // outside it.
  Marker("MOVEObject", marble->transform().position() + Vector3(Tutorial::kMarkerSearchStart + 1, 0, 0));
  Tick();
  EXPECT_EQ(tutorial->gameobject.get(), nullptr);
  EXPECT_EQ(tutorial->step, Step::VIEW);  // none found: the step is skipped
}

struct ClampCase {
  // Where the marker would appear on the 1280 by 720 screen, possibly beyond its edges.
  Vector2 projected;
  // Where the hint has to point for it.
  Vector2 pointed;
};

TEST_F(TutorialTest, ScreenPointOfAMarkerIsWhereItShowsOrAHundredPixelsInside) {
  // On the screen, even near an edge, the hint points at the marker itself; beyond an edge, a
  // hundred pixels inside it.
  const std::vector<ClampCase> cases = {
      {{640, 360}, {640, 360}},  {{100, 100}, {100, 100}}, {{50, 360}, {50, 360}},     {{1230, 360}, {1230, 360}},
      {{640, 20}, {640, 20}},    {{640, 700}, {640, 700}}, {{-400, 2000}, {100, 620}}, {{3000, -50}, {1180, 100}},
      {{1300, 20}, {1180, 100}}, {{-1, 360}, {100, 360}},
  };
  GameObject* marker = Marker("MOVEObject", Vector3(0));
  // Set by hand, so getScreenPointObject is tested without a tick or a search.
  tutorial->gameobject = marker;
  // A point off the screen is held inside the inner frame on both axes: (1300, 20) becomes (1180,
  // 100), although 20 alone would be fine and (640, 20) stays as it is. (-400, 2000) becomes (100,
  // 620), 620 being 720 - 100.
  for (const ClampCase& c : cases) {
    // Works backwards from the wanted pixel to a world point 12 units from the camera, so the
    // table can be written in pixels.
    const Vector3 shown = camera->ScreenToWorldPoint(Vector3(c.projected, 12));
    // getScreenPointObject adds the marker offset before projecting, so it is taken off here for
    // the projection to land on the chosen pixel.
    marker->transform().SetPosition(shown - Tutorial::kMarkerOffset);
    const Vector2 p = tutorial->getScreenPointObject();
    EXPECT_NEAR(p.x, c.pointed.x, 0.05f) << c.projected.x << "," << c.projected.y;
    EXPECT_NEAR(p.y, c.pointed.y, 0.05f) << c.projected.x << "," << c.projected.y;
  }
  // A screen narrower than 200 px: a point off its left edge goes to 100.
  engine::Screen::SetSize(150, kHeight);
  // At a width of 150 the inner limits cross, with 100 from the left edge and 150 - 100 = 50 from
  // the right. The left limit wins.
  marker->transform().SetPosition(camera->ScreenToWorldPoint(Vector3(-40, 360, 12)) - Tutorial::kMarkerOffset);
  EXPECT_NEAR(tutorial->getScreenPointObject().x, 100.0f, 0.05f);
  // Behind the camera nothing shows: pointed at inside the edges, never at the mirror image.
  engine::Screen::SetSize(kWidth, kHeight);
  // Ten units behind the camera. A plain projection would mirror such a point onto the screen and
  // could look like a valid position.
  marker->transform().SetPosition(camera->transform().position() - camera->transform().forward() * 10.0f);
  const Vector2 behind = tutorial->getScreenPointObject();
  // Which edge is chosen is left open. At least one coordinate must lie on the inner frame, which
  // an unclamped point would miss.
  EXPECT_TRUE(behind.x == 100 || behind.x == 1180 || behind.y == 100 || behind.y == 620) << behind.x << "," << behind.y;
}

// ---- the view step ------------------------------------------------------------------------------

struct HeadingCase {
  float heading;
  bool done;
  // The swipe direction expected after the tick: left below 60 degrees and from 230 upwards, right
  // in between.
  bool viewleft;
};

// A pure turn about y whose heading reads back as exactly `degrees` (float round trips of
// a quaternion may land a hair off; the window's ends must be tested exactly).
bool ExactHeading(float degrees, engine::Quaternion& rotation) {
  // A quaternion stores the cosine and sine of half the turn. Double precision lets the search
  // move in steps finer than a float can hold.
  const double half = glm::radians(static_cast<double>(degrees)) / 2;
  // Tries angles up to 0.00002 radians either side until one converts back to the exact float. If
  // none does, the result is false and rotation holds the last attempt, so callers must check the
  // return value.
  for (int i = -20000; i < 20000; ++i) {
    const double a = half + i * 1e-9;
    rotation = engine::Quaternion(static_cast<float>(std::cos(a)), 0, static_cast<float>(std::sin(a)), 0);
    if (engine::math::ToEuler(rotation).y == degrees) return true;
  }
  return false;
}

TEST_F(TutorialTest, ViewIsDoneStrictlyBetween230And300Degrees) {
  const std::vector<HeadingCase> cases = {
      {0, false, true},  {59, false, true}, {60, false, false}, {229, false, false}, {230, false, true},
      {231, true, true}, {299, true, true}, {300, false, true}, {359, false, true},
  };
  // A marker within reach keeps VIEW from being skipped as a step with nothing to point at, so the
  // heading alone decides.
  Marker("VIEWObject", marble->transform().position() + Vector3(0, 0, 3));
  for (const HeadingCase& c : cases) {
    engine::Quaternion rotation = engine::math::Euler(0, c.heading, 0);
    // Picks out the rows at 60, 230 and 300, where a tiny rounding error would move the heading to
    // the other side of the limit. The other rows lie at least a degree away and need no search.
    const bool edge = c.heading == Tutorial::kViewRightFrom || c.heading == Tutorial::kViewLeftFrom ||
                      c.heading == Tutorial::kViewDoneBelow;
    if (edge) {
      ASSERT_TRUE(ExactHeading(c.heading, rotation)) << c.heading;
    }
    camera->transform().SetRotation(rotation);
    tutorial->step = Step::VIEW;
    tutorial->viewFrom.reset();  // each heading a fresh step, not a turn from the last one
    // Starts from the opposite of what is expected, so the check passes only if the tick really
    // wrote the direction.
    tutorial->viewleft = !c.viewleft;
    Tick();
    // The window excludes both ends: 230 and 300 keep the step at VIEW, while 231 and 299 move on
    // to PAUSE.
    EXPECT_EQ(tutorial->step, c.done ? Step::PAUSE : Step::VIEW) << c.heading;
    EXPECT_EQ(tutorial->viewleft, c.viewleft) << c.heading;
  }
}

// ---- idle test ----------------------------------------------------------------------------------

struct IdleCase {
  const char* name;
  bool finger;
  bool leftButton;
  float marbleSpeed;
  // Whether the hint survives the tick that sees this input and speed.
  bool hint;
};

class TutorialIdle : public TutorialTest, public testing::WithParamInterface<IdleCase> {};

TEST_P(TutorialIdle, AHintPlaysOnlyWhileThePlayerIsIdle) {
  const IdleCase& c = GetParam();
  gs().currentControlType = ControlType::MOUSE;
  tutorial->step = Step::IDEA;
  // Three units away, so the tick finds it and starts the hint for IDEA instead of skipping the
  // step.
  Marker("IDEAObject", marble->transform().position() + Vector3(0, 0, 3));
  Tick();  // idle: the tap hint starts
  Frames(40);
  ASSERT_TRUE(tutorial->running);
  // The hint must be visibly playing first, otherwise an empty screen later on would prove
  // nothing.
  ASSERT_EQ(Shown(), Names{"MouseUnclick"});

  // The input is held from here on, so the next tick reads it during its single long frame.
  input->fingerDown = c.finger;
  input->leftButton = c.leftButton;
  marbleBody().SetVelocity(Vector3(c.marbleSpeed, 0, 0));
  Tick();
  EXPECT_EQ(tutorial->running, c.hint);
  Frames(90);  // the stopped hint does not come back on its own
  EXPECT_EQ(Shown().empty(), !c.hint) << Describe(Shown());
}

// The marble counts as idle below a speed of 2: at 1.9 the hint goes on, at exactly 2.0 it stops.
// A finger or the left button alone is enough to stop it.
INSTANTIATE_TEST_SUITE_P(Tutorial, TutorialIdle,
                         testing::Values(IdleCase{"idle", false, false, 0.0f, true},
                                         IdleCase{"slowMarble", false, false, 1.9f, true},
                                         IdleCase{"finger", true, false, 0.0f, false},
                                         IdleCase{"leftButton", false, true, 0.0f, false},
                                         IdleCase{"fastMarble", false, false, 2.0f, false}),
                         [](const testing::TestParamInfo<IdleCase>& param) { return std::string(param.param.name); });

TEST_F(TutorialTest, NoHintOnceTheWalkThroughIsOver) {
  gs().currentControlType = ControlType::MOUSE;
  // The marker sits on the marble and the saved flag is still on, so the step NONE is the only
  // reason for silence.
  Marker("MOVEObject", marble->transform().position());
  tutorial->step = Step::NONE;
  Tick();
  Frames(120);
  EXPECT_FALSE(tutorial->running);
  EXPECT_TRUE(Shown().empty());
}

// ---- hint animations ----------------------------------------------------------------------------

struct TapCase {
  const char* name;
  ControlType control;
  Step step;
  // The object whose name PrimaryTarget must have once the hint has started.
  const char* button;
  // The distinct sets of pictograms from the start to the end, with {} where nothing is shown.
  std::vector<Names> timeline;
};

class TapHint : public TutorialTest, public testing::WithParamInterface<TapCase> {};

TEST_P(TapHint, TapsTheButtonInRealTime) {
  const TapCase& c = GetParam();
  world.clock().SetTimeScale(0);  // real-time waits: a paused game does not hold them
  StartHint(c.step, c.control);
  EXPECT_TRUE(tutorial->running);
  EXPECT_EQ(tutorial->PrimaryTarget->name(), c.button);

  // Taken through UIScreenPosition, the centre of the button's rectangle, because that is where
  // the pointer goes.
  const Vector3 button = tutorial->UIScreenPosition(&Object(c.button));
  Timeline timeline;
  double firstShown = -1;
  for (int frame = 1; frame <= 60 * 4; ++frame) {
    Frames(1);
    // Catches only the first frame in which a pictogram is visible.
    if (firstShown < 0 && !Shown().empty()) {
      firstShown = frame * kFrame;
      const char* pointer = c.control == ControlType::MOUSE ? "MouseLeftButton" : "TouchRightSelect";
      // The pressed pictogram is still hidden at this moment but must already be on the button, so
      // that it does not jump there when it appears.
      EXPECT_TRUE(Near(Object(pointer).transform().position(), button));
    }
    timeline.Record(Shown());
  }
  // The first wait is half a second of real time. Two frames of slack absorb where the wait falls
  // between frames.
  EXPECT_NEAR(firstShown, 0.5, 2 * kFrame);
  std::string expected;
  for (const Names& s : c.timeline) expected += Describe(s);
  EXPECT_EQ(timeline.text(), expected);
  EXPECT_FALSE(tutorial->running);
}

// The mouse is shown released once more after the press, while the hand goes from pressed straight
// to hidden. PAUSE and RESUME tap the same button.
INSTANTIATE_TEST_SUITE_P(Tutorial, TapHint,
                         testing::Values(TapCase{"pauseMouse",
                                                 ControlType::MOUSE,
                                                 Step::PAUSE,
                                                 "IStatus",
                                                 {{}, {"MouseUnclick"}, {"MouseLeftButton"}, {"MouseUnclick"}, {}}},
                                         TapCase{"ideaTouch",
                                                 ControlType::TOUCH,
                                                 Step::IDEA,
                                                 "IVidGuide",
                                                 {{}, {"TouchRightUnselect"}, {"TouchRightSelect"}, {}}},
                                         TapCase{"resumeTouch",
                                                 ControlType::TOUCH,
                                                 Step::RESUME,
                                                 "IStatus",
                                                 {{}, {"TouchRightUnselect"}, {"TouchRightSelect"}, {}}}),
                         [](const testing::TestParamInfo<TapCase>& param) { return std::string(param.param.name); });

struct DragCase {
  const char* name;
  ControlType control;
  // The pictogram that travels from the start to the target.
  const char* dragged;
  // The pictogram that waits at the start and joins the other one at the target when the drag is
  // over.
  const char* behind;
  std::vector<Names> timeline;
};

class MoveHint : public TutorialTest, public testing::WithParamInterface<DragCase> {};

TEST_P(MoveHint, DragsFromTheMarbleToTheMarkerInGameTime) {
  const DragCase& c = GetParam();
  const Vector3 from(300, 200, 0);
  const Vector3 to(800, 400, 0);
  // The start, the target and the speed are set by hand before the hint begins. No tick runs on
  // level 2, so nothing replaces them.
  tutorial->startPosition = from;
  tutorial->PrimaryTarget->transform().SetPosition(to);
  tutorial->speed = 600;
  StartHint(Step::MOVE, c.control);

  // Paused: game-time waits stand still.
  world.clock().SetTimeScale(0);
  Frames(120);
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(tutorial->running);
  // Half speed: the drag follows game time, not the frames' real time.
  constexpr float kScale = 0.5f;
  // At half scale the drag covers 600 * 0.5 = 300 pixels per real second. The path of (500, 200)
  // is about 539 pixels long and takes roughly 1.8 real seconds.
  world.clock().SetTimeScale(kScale);

  GameObject& dragged = Object(c.dragged);
  GameObject& behind = Object(c.behind);
  Timeline timeline;
  // Read before the loop, so the dragged pictogram must already be at its start: a later jump
  // there would break the limit on movement per frame.
  Vector3 last = dragged.transform().position();
  // Guards against a drag that skips the way and appears at the target, which would leave the
  // checks inside the loop unused.
  bool sawMidway = false;
  for (int frame = 0; frame < 60 * 14; ++frame) {
    Frames(1);
    timeline.Record(Shown());
    const Vector3 now = dragged.transform().position();
    // The largest step is the speed times the game time of one frame. The small addition allows
    // for float rounding.
    EXPECT_LE(glm::distance(now, last), tutorial->speed * kScale * kFrame + 1e-3f);  // never faster
    EXPECT_LE(glm::distance(now, to), glm::distance(last, to) + 1e-3f);              // never away
    // Leaves out the last pixel at both ends, because the waiting pictogram changes its place when
    // the drag arrives.
    if (glm::distance(now, from) > 1 && glm::distance(now, to) > 1) {
      sawMidway = true;
      EXPECT_TRUE(Near(behind.transform().position(), from));  // the other pictogram stays behind
      // The length of the cross product divided by the length of the path is the distance from the
      // straight line, which may be half a pixel at most.
      EXPECT_NEAR(glm::length(glm::cross(now - from, to - from)) / glm::distance(from, to), 0.0f, 0.5f);
    }
    last = now;
  }
  EXPECT_TRUE(sawMidway);
  EXPECT_TRUE(Near(dragged.transform().position(), to));
  // After the drag the waiting pictogram is at the target too, so the release is shown where the
  // drag ended.
  EXPECT_TRUE(Near(behind.transform().position(), to));
  std::string expected;
  for (const Names& s : c.timeline) expected += Describe(s);
  EXPECT_EQ(timeline.text(), expected);
  EXPECT_FALSE(tutorial->running);
}

INSTANTIATE_TEST_SUITE_P(
    Tutorial, MoveHint,
    testing::Values(DragCase{"mouse",
                             ControlType::MOUSE,
                             "MouseLeftButton",
                             "MouseUnclick",
                             {{}, {"MouseUnclick"}, {"MouseLeftButton"}, {"MouseUnclick"}, {}}},
                    DragCase{"touch",
                             ControlType::TOUCH,
                             "TouchRightSelect",
                             "TouchRightUnselect",
                             {{}, {"TouchRightUnselect"}, {"TouchRightSelect"}, {"TouchRightUnselect"}, {}}}),
    [](const testing::TestParamInfo<DragCase>& param) { return std::string(param.param.name); });

struct ViewCase {
  const char* name;
  ControlType control;
  // The swipe direction handed to the hint. In play the VIEW tick derives it from the camera's
  // heading.
  bool viewleft;
  Vector2 start;
  Vector2 end;
};

class ViewHint : public TutorialTest, public testing::WithParamInterface<ViewCase> {};

TEST_P(ViewHint, SwipesAcrossTheScreen) {
  const ViewCase& c = GetParam();
  // Set before the start, because StartHint fixes both ends of the swipe at once, as the next two
  // checks show.
  tutorial->viewleft = c.viewleft;
  StartHint(Step::VIEW, c.control);
  EXPECT_EQ(Vector2(tutorial->startPosition), c.start);
  EXPECT_EQ(Vector2(tutorial->targetPosition), c.end);
  Frames(45);  // past the first wait
  // The hint moves PrimaryTarget to the end of the swipe and uses it as the goal of the drag.
  EXPECT_TRUE(Near(tutorial->PrimaryTarget->transform().position(), Vector3(c.end, 0)));
  const bool mouse = c.control == ControlType::MOUSE;
  // Looking around by touch takes two hands, so both appear together. The mouse needs a single
  // pictogram.
  const Names first = mouse ? Names{"MouseUnclick"} : Names{"TouchRightUnselect", "TouchLeftUnselect"};
  EXPECT_EQ(Shown(), first);
  Frames(60 * 5);
  GameObject& swiper = Object(mouse ? "MouseRightButton" : "TouchRightSelect");
  EXPECT_TRUE(Near(swiper.transform().position(), Vector3(c.end, 0)));
  if (!mouse) {
    // The left hand does not swipe: it rests at a quarter of the width and half the height, here
    // (320, 360).
    EXPECT_TRUE(Near(Object("TouchLeftSelect").transform().position(), Vector3(kWidth / 4, kHeight / 2, 0)));
  }
  EXPECT_FALSE(tutorial->running);
  EXPECT_TRUE(Shown().empty());
}

// The mouse swipes between a quarter and three quarters of the width. The touch swipe stays in the
// right half, from 960 to 640 or from 640 to 800, clear of the left hand at 320. All of them run
// at half height.
INSTANTIATE_TEST_SUITE_P(Tutorial, ViewHint,
                         testing::Values(ViewCase{"mouseLeft", ControlType::MOUSE, true, {960, 360}, {320, 360}},
                                         ViewCase{"mouseRight", ControlType::MOUSE, false, {320, 360}, {960, 360}},
                                         ViewCase{"touchLeft", ControlType::TOUCH, true, {960, 360}, {640, 360}},
                                         ViewCase{"touchRight", ControlType::TOUCH, false, {640, 360}, {800, 360}}),
                         [](const testing::TestParamInfo<ViewCase>& param) { return std::string(param.param.name); });

struct CraftCase {
  const char* name;
  ControlType control;
  // True puts the editor's selection on the tile under the marker, false on the opposite part of
  // the map.
  bool selectMarkedTile;
  const char* pointer;     // the pictogram that taps
  const char* shownFirst;  // and before it taps
  // Whether the hint should have moved on from the tile to the editing button.
  bool atButton;
};

class CraftHint : public TutorialTest, public testing::WithParamInterface<CraftCase> {};

TEST_P(CraftHint, PointsAtTheTileUntilItIsSelectedThenAtTheButton) {
  const CraftCase& c = GetParam();
  const TileKey marked{6, 6};
  Marker("CRAFTDOWNObject", Vector3(static_cast<float>(marked.x), 1, static_cast<float>(marked.z)));
  auto* editor = GameObject::Find("MainUI")->GetComponent<Editor>();
  // Tile (0, 0) lies well away from (6, 6), so its screen point falls outside the distance that
  // counts as selected.
  editor->currentSelection = c.selectMarkedTile ? marked : TileKey{0, 0};
  gs().currentControlType = c.control;
  tutorial->step = Step::CRAFTDOWN;
  tutorial->lastDistance = 0;
  Tick();  // points the hint at the marker and starts it
  ASSERT_EQ(tutorial->step, Step::CRAFTDOWN);
  ASSERT_EQ(tutorial->SecondaryTarget->name(), "LevelDOWN");
  // The tick leaves the marker's screen point in startPosition. The check that it is not zero
  // makes sure it was really computed before later results are compared with it.
  const Vector3 tile = tutorial->startPosition;
  ASSERT_NE(tile, Vector3(0));

  Frames(36);  // past the first half second
  // The selected tile is seen at its height in the terrain.
  const TileKey sel = editor->currentSelection;
  const auto sx = static_cast<float>(sel.x);
  const auto sz = static_cast<float>(sel.z);
  // Read from the map the manager holds, the same source the hint uses. The flat test map makes
  // the height exact, so equality is fine.
  const float height = MapManager::Existing()->getMap()->GetY(sx, sz);
  ASSERT_EQ(height, kTerrainHeight);
  // Proves that the height went into the projection: a tile projected at height 0 would land on a
  // different pixel.
  EXPECT_TRUE(Near(Vector3(tutorial->selectionTile, 0), Vector3(ScreenOf(Vector3(sx, height, sz)), 0)));
  // The hint compares points in pixels: the selected tile counts as the marked one when the two
  // are at most kSelectionNear apart. The assertion confirms that the chosen tiles really fall on
  // the intended sides of that limit.
  const float d = glm::distance(Vector2(tile), tutorial->selectionTile);
  ASSERT_EQ(d <= Tutorial::kSelectionNear, c.selectMarkedTile) << d;
  EXPECT_EQ(Shown(), Names{c.shownFirst});
  // At the button the mouse goes to the centre of its rectangle, but the hand goes to the
  // transform's own position, which is the pivot.
  const Vector3 expected = !c.atButton                       ? tile
                           : c.control == ControlType::MOUSE ? tutorial->UIScreenPosition(&Object("LevelDOWN"))
                                                             : Object("LevelDOWN").transform().position();
  EXPECT_TRUE(Near(Object(c.pointer).transform().position(), expected));
  // Another 60 frames lead from the released to the pressed pictogram.
  Frames(60);
  EXPECT_EQ(Shown(), Names{c.pointer});
}

// By touch, a tile is tapped with the right hand and the button with the left. The mouse uses the
// same two pictograms for both.
INSTANTIATE_TEST_SUITE_P(
    Tutorial, CraftHint,
    testing::Values(CraftCase{"mouseTile", ControlType::MOUSE, false, "MouseLeftButton", "MouseUnclick", false},
                    CraftCase{"mouseButton", ControlType::MOUSE, true, "MouseLeftButton", "MouseUnclick", true},
                    CraftCase{"touchTile", ControlType::TOUCH, false, "TouchRightSelect", "TouchRightUnselect", false},
                    CraftCase{"touchButton", ControlType::TOUCH, true, "TouchLeftSelect", "TouchLeftUnselect", true}),
    [](const testing::TestParamInfo<CraftCase>& param) { return std::string(param.param.name); });

struct LaterMapCase {
  const char* name;
  bool replaced;  // false: the manager holds no map by then
  // The height at which the selected tile must be projected, 0 when there is no map to ask.
  float seenHeight;
};

// GoogleTest finds this overload through the type's namespace and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const LaterMapCase& c, std::ostream* os) { *os << c.name; }

class CraftHintMap : public TutorialTest, public testing::WithParamInterface<LaterMapCase> {};

// The hint looks at the terrain after its first wait; by then the map manager may hold another
// map than at the tick, or none.
TEST_P(CraftHintMap, ReadsTheMapTheManagerHoldsWhenItLooks) {
  const LaterMapCase& c = GetParam();
  Marker("CRAFTDOWNObject", Vector3(6, 1, 6));
  GameObject::Find("MainUI")->GetComponent<Editor>()->currentSelection = TileKey{0, 0};
  gs().currentControlType = ControlType::MOUSE;
  tutorial->step = Step::CRAFTDOWN;
  tutorial->lastDistance = 0;
  Tick();
  ASSERT_TRUE(tutorial->running);
  // Stays null in the case without a map, and passing that null on leaves the manager empty.
  std::unique_ptr<VornMap> later;
  if (c.replaced) {
    later = std::make_unique<VornMap>();
    // The same size as the scene's map but at height 7 instead of 4, so the screen point shows
    // which map was read.
    later->Initialize(8, 8, c.seenHeight);
  }
  // Has to happen between the tick and the end of the first wait. A hint that had kept a pointer
  // to the map from the tick would now read a destroyed object.
  MapManager::Existing()->ReplaceMap(std::move(later));  // the map of the tick is gone
  Frames(36);                                            // past the first half second
  EXPECT_TRUE(Near(Vector3(tutorial->selectionTile, 0), Vector3(ScreenOf(Vector3(0, c.seenHeight, 0)), 0)));
}

INSTANTIATE_TEST_SUITE_P(Tutorial, CraftHintMap,
                         testing::Values(LaterMapCase{"anotherMap", true, 7.0f}, LaterMapCase{"noMap", false, 0.0f}),
                         [](const testing::TestParamInfo<LaterMapCase>& param) {
                           return std::string(param.param.name);
                         });

// What a hint shows from start to end, and when: mouse and touch play the same steps with
// their own pictograms.
struct PhaseCase {
  const char* name;
  ControlType control;
  Step step;
  bool selectMarkedTile;  // editing steps: the tile under the marker is selected
  std::vector<Names> shown;
  // Seconds from one set to the next (the first: from the start); negative: not checked (a
  // drag's length follows the frames).
  std::vector<double> after;
};

void PrintTo(const PhaseCase& c, std::ostream* os) { *os << c.name; }

class HintPhases : public TutorialTest, public testing::WithParamInterface<PhaseCase> {};

TEST_P(HintPhases, ShowEachPictogramForItsTime) {
  const PhaseCase& c = GetParam();
  // The loop at the end indexes both lists with the same position.
  ASSERT_EQ(c.shown.size(), c.after.size());
  // VIEW needs neither a marker nor a tile, so it can start directly. The editing steps go through
  // a tick, which supplies the marker's screen point.
  if (c.step == Step::VIEW) {
    StartHint(c.step, c.control);
  } else {
    const TileKey marked{6, 6};
    Marker("CRAFTDOWNObject", Vector3(static_cast<float>(marked.x), 1, static_cast<float>(marked.z)));
    GameObject::Find("MainUI")->GetComponent<Editor>()->currentSelection = c.selectMarkedTile ? marked : TileKey{0, 0};
    gs().currentControlType = c.control;
    tutorial->step = c.step;
    tutorial->lastDistance = 0;
    Tick();
    ASSERT_EQ(tutorial->step, c.step);
  }
  ASSERT_TRUE(tutorial->running);
  // Begins with the set visible before any frame. Its time is 0, which is why the first entry of
  // every case is 0.
  std::vector<Names> shown{Shown()};
  std::vector<double> since{0};
  int lastChange = 0;
  // Stops as soon as the hint ends. The bound of 480 frames only keeps a hint that does not end
  // from hanging the test.
  for (int frame = 1; frame <= 60 * 8 && tutorial->running; ++frame) {
    Frames(1);
    if (Shown() == shown.back()) continue;
    shown.push_back(Shown());
    // Frames since the last change, converted to seconds: how long the previous set stayed up.
    since.push_back((frame - lastChange) * kFrame);
    lastChange = frame;
  }
  EXPECT_FALSE(tutorial->running);
  std::string expected, seen;
  for (const Names& n : c.shown) expected += Describe(n);
  for (const Names& n : shown) seen += Describe(n);
  // An assertion and not an expectation, because equal texts also mean equally many sets, and the
  // indexing below relies on that.
  ASSERT_EQ(seen, expected);
  for (std::size_t i = 0; i < since.size(); ++i) {
    if (c.after[i] >= 0) {
      // One and a half frames of tolerance, since a wait can end only on a frame.
      EXPECT_NEAR(since[i], c.after[i], 1.5 * kFrame) << "before " << Describe(shown[i]);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Tutorial, HintPhases,
                         testing::Values(PhaseCase{"viewMouse",
                                                   ControlType::MOUSE,
                                                   Step::VIEW,
                                                   false,
                                                   {{}, {"MouseUnclick"}, {"MouseRightButton"}, {"MouseUnclick"}, {}},
                                                   {0, 0.5, 1, -1, 0.8}},
                                         PhaseCase{"viewTouch",
                                                   ControlType::TOUCH,
                                                   Step::VIEW,
                                                   false,
                                                   {{},
                                                    {"TouchRightUnselect", "TouchLeftUnselect"},
                                                    {"TouchRightSelect", "TouchLeftSelect"},
                                                    {"TouchRightUnselect", "TouchLeftUnselect"},
                                                    {}},
                                                   {0, 0.5, 1, -1, 0.8}},
                                         PhaseCase{"craftMouseTile",
                                                   ControlType::MOUSE,
                                                   Step::CRAFTDOWN,
                                                   false,
                                                   {{}, {"MouseUnclick"}, {"MouseLeftButton"}, {"MouseUnclick"}, {}},
                                                   {0, 0.5, 1, 1, 0.5}},
                                         PhaseCase{"craftMouseButton",
                                                   ControlType::MOUSE,
                                                   Step::CRAFTDOWN,
                                                   true,
                                                   {{}, {"MouseUnclick"}, {"MouseLeftButton"}, {"MouseUnclick"}, {}},
                                                   {0, 0.5, 1, 1, 0.5}},
                                         // A hand stays on what it tapped until the hint ends.
                                         PhaseCase{"craftTouchTile",
                                                   ControlType::TOUCH,
                                                   Step::CRAFTDOWN,
                                                   false,
                                                   {{}, {"TouchRightUnselect"}, {"TouchRightSelect"}, {}},
                                                   {0, 0.5, 1, 1.5}},
                                         PhaseCase{"craftTouchButton",
                                                   ControlType::TOUCH,
                                                   Step::CRAFTDOWN,
                                                   true,
                                                   {{}, {"TouchLeftUnselect"}, {"TouchLeftSelect"}, {}},
                                                   {0, 0.5, 1, 1.5}}),
                         [](const testing::TestParamInfo<PhaseCase>& param) { return std::string(param.param.name); });

// The keyboard (and a player who has not touched anything yet) is shown the keys: no hand or
// mouse, but a hint that plays for a while and then ends, as the others do. Tilt gets nothing.
TEST_F(TutorialTest, OtherControlsGetNoPictogramsAndTheKeyboardAHintOfItsOwn) {
  struct Case {
    ControlType control;
    // Whether this control type gets the keyboard hint, which is the value ShowsKeys must return.
    bool keys;
  };
  for (const Case& c : {Case{ControlType::KEYBOARD, true}, Case{ControlType::NONE, true},
                        Case{ControlType::GAMEPAD, true}, Case{ControlType::ACCEL, false}}) {
    EXPECT_EQ(Tutorial::ShowsKeys(c.control), c.keys);
    for (Step s : {Step::VIEW, Step::MOVE, Step::CRAFTUP, Step::PAUSE, Step::IDEA}) {
      SCOPED_TRACE(std::string(Tutorial::StepName(s)) + " control " + std::to_string(static_cast<int>(c.control)));
      // Reset so that the count checked below belongs to this pair of step and control alone.
      tutorial->hintsPlayed = 0;
      StartHint(s, c.control);
      Timeline timeline = Play(1.0);
      // After one second the keyboard hint is still playing, while the tilt control's hint is
      // already over.
      EXPECT_EQ(tutorial->running, c.keys);
      const Timeline rest = Play(Tutorial::kKeyHintShown + 0.6);
      // Both stretches go into one timeline, so a single entry means that the pictograms did not
      // change from start to end.
      for (const Names& shown : rest.sets()) timeline.Record(shown);
      EXPECT_EQ(timeline.sets().size(), 1u) << timeline.text();
      EXPECT_FALSE(tutorial->running);
      // The hint counts as played even for tilt, where nothing is shown.
      EXPECT_EQ(tutorial->hintsPlayed, 1);
      tutorial->StopTutorial();
    }
  }
}

// ---- stopping -----------------------------------------------------------------------------------

TEST_F(TutorialTest, AnySteeringInputEndsTheHint) {
  StartHint(Step::PAUSE, ControlType::MOUSE);
  Frames(40);
  ASSERT_EQ(Shown(), Names{"MouseUnclick"});
  gs().setCurrentControlType(ControlType::MOUSE);  // the same type still counts
  EXPECT_FALSE(tutorial->running);
  // One empty set means that the screen was blank at once and stayed blank for three seconds. On
  // level 2 no tick could start the hint again.
  EXPECT_EQ(Play(3.0).sets(), std::vector<Names>(1));
}

TEST_F(TutorialTest, StartingAgainKeepsTheHintUnlessTheStepChanged) {
  StartHint(Step::PAUSE, ControlType::MOUSE);
  Frames(40);
  // StartTutorial compares the step with the one the hint was started for, so repeated calls from
  // ticks do not throw the animation back to its beginning.
  tutorial->StartTutorial();  // same step: the hint goes on
  EXPECT_EQ(Shown(), Names{"MouseUnclick"});
  Frames(60);
  EXPECT_EQ(Shown(), Names{"MouseLeftButton"});

  tutorial->step = Step::IDEA;
  tutorial->StartTutorial();  // another step: restarted from its beginning
  EXPECT_EQ(tutorial->previusStep, Step::IDEA);
  // The restart hides the old step's pictograms at once, and the new hint begins with its own
  // blank wait.
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(tutorial->running);
  Frames(40);
  // The same mouse pictogram now sits on the IDEA step's button, so the target was replaced along
  // with the animation.
  EXPECT_TRUE(Near(Object("MouseUnclick").transform().position(), tutorial->UIScreenPosition(&Object("IVidGuide"))));
}

TEST_F(TutorialTest, NextStepStopsTheHintButLeavesItsState) {
  StartHint(Step::PAUSE, ControlType::MOUSE);
  Frames(40);
  // Ends the animation but touches neither the running flag nor the pictograms. Whoever calls it
  // has to follow with runningOff to clear the screen, as done below.
  tutorial->nextStep();
  EXPECT_EQ(tutorial->step, Step::CRAFTDOWN);
  EXPECT_TRUE(tutorial->running);
  EXPECT_EQ(Shown(), Names{"MouseUnclick"});
  Frames(200);
  EXPECT_EQ(Shown(), Names{"MouseUnclick"});  // nothing animates it any more

  tutorial->runningOff();
  EXPECT_FALSE(tutorial->running);
  EXPECT_TRUE(Shown().empty());
}

// ---- pictograms ---------------------------------------------------------------------------------

TEST_F(TutorialTest, PictogramSwitchesShowExactlyTheirHands) {
  struct Case {
    // Serves as the failure message, and its beginning tells which family of pictograms the call
    // switches.
    const char* call;
    // The lambdas capture nothing, so they convert to plain function pointers.
    void (*apply)(Tutorial&);
    Names shown;
  };
  const std::vector<Case> cases = {
      {"touchHands(true,false)",
       [](Tutorial& t) { t.touchHands(true, false); },
       {"TouchRightUnselect", "TouchLeftSelect"}},
      {"touchHands(false,true)",
       [](Tutorial& t) { t.touchHands(false, true); },
       {"TouchRightSelect", "TouchLeftUnselect"}},
      {"touchLeftHand(true)", [](Tutorial& t) { t.touchLeftHand(true); }, {"TouchLeftSelect"}},
      {"touchLeftHand(false)", [](Tutorial& t) { t.touchLeftHand(false); }, {"TouchLeftUnselect"}},
      {"touchRightHand(true)", [](Tutorial& t) { t.touchRightHand(true); }, {"TouchRightSelect"}},
      {"touchRightHand(false)", [](Tutorial& t) { t.touchRightHand(false); }, {"TouchRightUnselect"}},
      {"MouseButton(true,true)",
       [](Tutorial& t) { t.MouseButton(true, true); },
       {"MouseRightButton", "MouseLeftButton"}},
      {"MouseButton(false,false)", [](Tutorial& t) { t.MouseButton(false, false); }, {"MouseUnclick"}},
  };
  for (const Case& c : cases) {
    // Start from everything shown so that each switch must also hide.
    for (const char* n : {"TouchRightUnselect", "TouchRightSelect", "TouchLeftUnselect", "TouchLeftSelect",
                          "MouseUnclick", "MouseRightButton", "MouseLeftButton"}) {
      Object(n).SetActive(true);
    }
    // Touch switches leave the mouse pictograms alone and the other way round, so only the call's
    // own family is compared. The other one is still on from the setup.
    const bool mouse = std::string(c.call).starts_with("Mouse");
    c.apply(*tutorial);
    Names touchOrMouse;
    for (const std::string& n : Shown()) {
      if (n.starts_with("Mouse") == mouse) touchOrMouse.push_back(n);
    }
    // The order follows Shown, with right before left. The one-handed calls must also hide the
    // other hand, so their lists hold a single name.
    EXPECT_EQ(touchOrMouse, c.shown) << c.call;
  }
  Object("PrimaryTarget").SetActive(true);
  tutorial->disable();
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(Object("PrimaryTarget").activeSelf());  // the markers are not the tutorial's to hide
}

TEST_F(TutorialTest, ScreenPositionOfAnElementIsItsRectangleCentre) {
  GameObject& button = Object("IStatus");
  // With the pivot in the bottom left corner, position and centre differ, so returning the bare
  // position would fail.
  auto& rect = engine::RectTransform::Of(button);
  rect.SetPivot(Vector2(0, 0));
  rect.SetSizeDelta(Vector2(100, 50));
  button.transform().SetPosition(Vector3(200, 300, 0));
  // Canvas units become pixels at the canvas's scale; the pivot is the bottom left corner.
  const float scale = Object("Overlay").GetComponent<engine::Canvas>()->scaleFactor();
  // At a scale of 1 canvas units and pixels would agree and the test could not tell them apart. At
  // 1.5, for instance, the centre of this 100 by 50 rectangle is (275, 337.5).
  ASSERT_GT(scale, 1.0f);
  EXPECT_TRUE(Near(tutorial->UIScreenPosition(&button), Vector3(200 + 50 * scale, 300 + 25 * scale, 0)));
  // A missing element gives the origin instead of a crash.
  EXPECT_EQ(tutorial->UIScreenPosition(nullptr), Vector3(0));
}

// ---- creation and the shared instance -----------------------------------------------------------

TEST_F(TutorialTest, CreationFindsTheSceneAndHidesThePictograms) {
  EXPECT_EQ(tutorial->TouchRightSelect.get(), &Object("TouchRightSelect"));
  EXPECT_EQ(tutorial->MouseLeftButton.get(), &Object("MouseLeftButton"));
  EXPECT_EQ(tutorial->PrimaryTarget.get(), &Object("PrimaryTarget"));
  EXPECT_EQ(tutorial->Player.get(), marble);
  EXPECT_EQ(tutorial->rb.get(), &marbleBody());
  EXPECT_EQ(tutorial->editor.get(), GameObject::Find("MainUI")->GetComponent<Editor>());
  EXPECT_TRUE(Near(tutorial->startPosition, Vector3(21, 22, 0)));
  EXPECT_EQ(tutorial->step, Step::MOVE);
  // No hint has been started yet, so there is no earlier step to compare with.
  EXPECT_EQ(tutorial->previusStep, Step::NONE);
  // Creation hides the hands and mice but leaves the target markers active, as the next check
  // shows.
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(Object("SecondaryTarget").activeSelf());
}

TEST_F(TutorialTest, InstanceIsTheTutorialOnTutorialUI) {
  EXPECT_EQ(Tutorial::Instance(), tutorial);
  // Takes effect at once. The fixture's tutorial pointer refers to a destroyed component until
  // CreateTutorial sets it again.
  engine::DestroyImmediate(&tutorial->gameObject());
  EXPECT_EQ(Tutorial::Instance(), nullptr);
  gs().setCurrentControlType(ControlType::TOUCH);  // the hook finds no tutorial: nothing happens
  CreateTutorial();
  EXPECT_EQ(Tutorial::Instance(), tutorial);
}

// ---- targets ------------------------------------------------------------------------------------

struct TargetCase {
  const char* name;
  bool marbleEnters;
  Step step;
  bool collected;
  // Whether the marble is halted, which depends on the walk-through and not on who entered the
  // target.
  bool stopped;
};

class TutorialTarget : public TutorialTest, public testing::WithParamInterface<TargetCase> {};

TEST_P(TutorialTarget, EntriesHaltTheMarbleUntilTheWalkThroughIsOver) {
  const TargetCase& c = GetParam();
  tutorial->step = c.step;
  GameObject* target = GameObject::Create("tetrahedron");
  target->transform().SetPosition(Vector3(-20, 1.5f, 4));
  auto* trigger = target->AddComponent<engine::SphereCollider>();
  trigger->SetRadius(1.0f);
  trigger->SetIsTrigger(true);
  auto* script = target->AddComponent<TargetScript>();

  GameObject* visitor = marble;
  if (!c.marbleEnters) {
    visitor = GameObject::Create("blue");
    // Ten units up, well clear of the target of radius 1 at height 1.5. Without gravity it stays
    // there until it is moved.
    visitor->transform().SetPosition(Vector3(-20, 10, 4));
    visitor->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
    visitor->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
  }
  gs().settings.currentlevel = 2;  // the tutorial's own frames leave the marble alone
  // Lets the visitor be seen outside first, so that the move below counts as an entry into the
  // trigger.
  Frames(2, 0.02);
  visitor->transform().SetPosition(Vector3(-20, 1.5f, 4));
  if (c.marbleEnters) {
    // The marble gets some speed in either case, because a halt can only be seen on a moving body.
    marbleBody().SetVelocity(Vector3(0, 0, 0.5f));
  } else {
    marbleBody().SetVelocity(Vector3(0.5f, 0, 0));
  }
  Frames(1, 0.02);
  EXPECT_EQ(script->collected(), c.collected);
  // A halt sets the velocity to exactly zero. When no halt is expected, the speed given above must
  // not have been wiped out.
  EXPECT_EQ(marbleBody().velocity() == Vector3(0), c.stopped) << marbleBody().velocity().x;
}

// Another body entering does not collect the target but still halts the marble while a step is
// active. Once the step is NONE, collecting goes on and the halting stops.
INSTANTIATE_TEST_SUITE_P(Tutorial, TutorialTarget,
                         testing::Values(TargetCase{"marbleDuringMove", true, Step::MOVE, true, true},
                                         TargetCase{"otherDuringPause", false, Step::PAUSE, false, true},
                                         TargetCase{"marbleWhenOver", true, Step::NONE, true, false},
                                         TargetCase{"otherWhenOver", false, Step::NONE, false, false}),
                         [](const testing::TestParamInfo<TargetCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace orbwander::test
