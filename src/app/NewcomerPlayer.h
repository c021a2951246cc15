#pragma once

#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/ext/vector_int2.hpp>

#include "app/NewcomerHands.h"
#include "engine/input/InputBackend.h"

namespace orbwander {
class GameState;
class Tutorial;
}  // namespace orbwander

namespace orbwander::app {

// A person playing the game for the first time with one device. Each frame it looks at the
// screen as it stands (which screen shows, the walk-through's step and whether its hint has
// played, the marble, the markers, the targets, the buttons) and acts only through that
// device. On the walk-through it waits until the current step's hint has played to its end
// (once is enough: it remembers, though the move step's count starts again at every tick),
// takes a second to react, then does what the hint shows: rolls onto the marker, turns the
// view as far as the hint drags, pauses, selects the marked tile and presses the edit button,
// resumes, opens and closes the guide. It leaves the last target until the walk-through is
// over; otherwise it rolls to the nearest target it can reach. From the title screen it plays
// `levels` levels, going on through the title screen where its device can reach it (the
// keyboard has no key for it and goes on with Next level), then quits: Quit on the title
// screen, or the window closed.
class NewcomerPlayer : public engine::InputBackend {
 public:
  NewcomerPlayer(Hands hands, int levels, int screenWidth, int screenHeight);

  void Poll(engine::RawInput& raw, int frame, double time) override;

  // What happened, a line per event, in order ("level 1 won with 31.2 s left", ...).
  const std::vector<std::string>& events() const { return events_; }
  bool done() const { return done_; }

 private:
  void Note(std::string line);
  void Watch(const GameState& gs);
  void Decide(engine::RawInput& raw, GameState& gs);
  void OnTitle(engine::RawInput& raw);
  void AfterLevel(engine::RawInput& raw, const GameState& gs);
  void WalkThrough(engine::RawInput& raw, GameState& gs, Tutorial& tutorial);
  void Edit(engine::RawInput& raw, GameState& gs, Tutorial& tutorial);
  void PlayFreely(engine::RawInput& raw, GameState& gs);
  // With `keepLast`, the last target is left alone.
  void RollToTargets(engine::RawInput& raw, GameState& gs, bool keepLast);
  // Steers towards a point; false when it cannot (nothing to roll, no way there).
  bool RollTo(engine::RawInput& raw, GameState& gs, glm::vec2 goal);
  // The move step as its hint shows it.
  void RollAsShown(engine::RawInput& raw, GameState& gs);
  // Turns the view as the hint shows it, one drag (or key hold) at a time; true when done.
  bool TurnAsShown(engine::RawInput& raw, const Tutorial& tutorial);
  // Presses a button on the screen: a click or tap on it, or its key.
  bool Press(engine::RawInput& raw, const std::string& button);
  bool SelectTile(engine::RawInput& raw, int x, int z);
  std::string TitleLevel() const;
  bool Shown(const std::string& name) const;
  std::optional<glm::vec2> ScreenPointOf(const std::string& name) const;
  int Seconds(double s) const { return static_cast<int>(s * 60.0); }

  NewcomerHands hands_;
  int levelsWanted_;
  int levelsDone_ = 0;
  int frame_ = 0;
  std::vector<std::string> events_;
  bool done_ = false;

  int lastState_ = -1;
  int screenSince_ = 0;  // frame the current screen came up
  int waitUntil_ = 0;    // no new action before this frame
  bool levelNoted_ = false;
  bool choosing_ = true;  // on the title screen, still moving the chooser on
  std::string shownBeforeNext_;
  bool walkThroughOn_ = false;  // the level being played began with the walk-through
  int lastStep_ = -1;
  int hintSeenAt_ = -1;  // frame the current step's hint was first seen to end; -1 not yet
  int hintsAtLastAct_ = 0;
  float turnLeft_ = 0;  // frames of the current turn still to go
  float turnDirection_ = 1;
  std::map<int, glm::ivec2> arrowMoves_;  // what an arrow key did to the editor selection
  float arrowsLearntAt_ = 0;              // the view's heading when they were learnt
  int selectTries_ = 0;                   // tries at selecting the marked tile since the selection last got nearer
  int closestGap_ = std::numeric_limits<int>::max();
  bool ringReached_ = false;
  std::optional<glm::ivec2>
      markedTile_;         // the tile the edit step's marker stands on  // the move step's marker has been rolled onto
  int pendingArrow_ = -1;  // the arrow key last pressed to move the selection, its effect not yet seen
  glm::ivec2 selectionBefore_{0, 0};
};

}  // namespace orbwander::app
