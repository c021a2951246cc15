#include "app/NewcomerPlayer.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <string>

#include <glm/geometric.hpp>

#include "app/NewcomerRoute.h"
#include "core/GameState.h"
#include "core/NameManager.h"
#include "editor/Editor.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Math.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "terrain/VornMap.h"
#include "ui/Tutorial.h"

namespace orbwander::app {

namespace {

using engine::KeyCode;
using Step = Tutorial::Step;

// A person takes this long to take in a new screen or a hint that has just played.
constexpr double kReaction = 1.0;
// ...and this long between two presses.
constexpr double kBetweenPresses = 0.5;
// Rolling: the most speed wanted, and how it falls off near the point aimed at.
constexpr float kCruise = 4.0f;
constexpr float kBrake = 2.0f;
constexpr float kCrawl = 1.0f;
// The marble is on a marker's ring this near its centre.
constexpr float kOnTheRing = 0.4f;
// A keyboard player turns the view by holding the key this long at a time.
constexpr double kTurnKeySeconds = 1.0;
// Tries at selecting the marked tile that bring the selection no nearer before giving up.
constexpr int kMostSelectTries = 10;
// Degrees the view may turn before what the arrow keys did to the selection is learnt again.
constexpr float kArrowsStaleAfter = 30.0f;
// How far into the tile (world units) each missed click moves the next one, at most.
constexpr float kNudgePerTry = 0.15f;
constexpr float kMostNudge = 0.45f;

// The key a keyboard player presses for a button on the screen; none when there is none.
std::optional<KeyCode> KeyFor(const std::string& button) {
  static const std::map<std::string, KeyCode> kKeys{
      {"Play", KeyCode::Return},     {"Next", KeyCode::RightArrow}, {"IStatus", KeyCode::P},
      {"LevelUP", KeyCode::U},       {"LevelDOWN", KeyCode::D},     {"Smooth", KeyCode::L},
      {"IVidGuide", KeyCode::G},     {"CloseGuide", KeyCode::G},    {"NextLevel", KeyCode::Return},
      {"TryAgain", KeyCode::Return},
  };
  auto it = kKeys.find(button);
  if (it == kKeys.end()) return std::nullopt;
  return it->second;
}

const char* StateWord(State state) {
  switch (state) {
    case State::START: return "title";
    case State::PAUSE: return "paused";
    case State::RUNNING: return "running";
    case State::ENDLEVEL: return "won";
    case State::ENDGAME: return "out of time";
    case State::LOADING: return "loading";
    case State::VIDEO: return "video";
    default: return "other";
  }
}

float Heading() {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return 0;
  const float h = std::fmod(engine::math::ToEuler(camera->transform().rotation()).y, 360.0f);
  return h < 0 ? h + 360.0f : h;
}

// From `from` to `to` the short way round, -180 to 180 degrees.
float TurnBetween(float from, float to) {
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

Editor* TheEditor() {
  engine::GameObject* ui = engine::GameObject::Find(NameManager::mainGUI);
  return ui ? ui->GetComponent<Editor>() : nullptr;
}

const char* EditButton(Step step) {
  switch (step) {
    case Step::CRAFTUP: return Tutorial::kRaiseButtonName;
    case Step::CRAFTDOWN: return Tutorial::kLowerButtonName;
    default: return Tutorial::kSmoothButtonName;
  }
}

}  // namespace

NewcomerPlayer::NewcomerPlayer(Hands hands, int levels, int screenWidth, int screenHeight)
    : hands_(hands, screenWidth, screenHeight), levelsWanted_(levels) {}

void NewcomerPlayer::Note(std::string line) { events_.push_back(std::move(line)); }

void NewcomerPlayer::Poll(engine::RawInput& raw, int /*frame*/, double /*time*/) {
  hands_.BeginFrame(raw);
  ++frame_;
  if (GameState* gs = GameState::Existing()) {
    Watch(*gs);
    if (!hands_.busy() && !done_) Decide(raw, *gs);
  }
  if (done_) raw.quitRequested = true;
  hands_.EndFrame(raw);
}

void NewcomerPlayer::Watch(const GameState& gs) {
  const int state = static_cast<int>(gs.state);
  if (state != lastState_) {
    const State before = static_cast<State>(lastState_);
    lastState_ = state;
    screenSince_ = frame_;
    if (gs.state == State::START) {
      choosing_ = true;
      shownBeforeNext_.clear();
    }
    const int level = gs.settings.currentlevel;
    char line[160];
    if (gs.state == State::RUNNING && (before == State::LOADING || before == State::START || lastState_ < 0)) {
      const VornMap* map = gs.getVornMap();
      std::snprintf(line, sizeof line, "level %d started (map %s)", level, map && map->id ? map->id->c_str() : "none");
      Note(line);
      walkThroughOn_ = level <= 1 && gs.settings.tutorial;
      lastStep_ = -1;
    } else if (gs.state == State::ENDLEVEL) {
      std::snprintf(line, sizeof line, "level %d won with %.1f s left", level, gs.fulltime - gs.time);
      Note(line);
      ++levelsDone_;
    } else if (gs.state == State::ENDGAME) {
      std::snprintf(line, sizeof line, "level %d out of time with %d of %d targets", level, gs.currenttarget,
                    gs.maxtarget);
      Note(line);
      ++levelsDone_;
    }
  }
  const Tutorial* tutorial = gs.state == State::START ? nullptr : Tutorial::Instance();
  if (tutorial && walkThroughOn_ && static_cast<int>(tutorial->step) != lastStep_) {
    char line[160];
    std::snprintf(line, sizeof line, "walk-through shows %s at %.1f s of the clock (%s)",
                  std::string(Tutorial::StepName(tutorial->step)).c_str(), gs.time, StateWord(gs.state));
    Note(line);
    lastStep_ = static_cast<int>(tutorial->step);
    hintSeenAt_ = -1;
    hintsAtLastAct_ = 0;
    selectTries_ = 0;
    closestGap_ = std::numeric_limits<int>::max();
    ringReached_ = false;
    markedTile_.reset();
  }
}

void NewcomerPlayer::Decide(engine::RawInput& raw, GameState& gs) {
  switch (gs.state) {
    case State::START: OnTitle(raw); break;
    case State::RUNNING:
    case State::PAUSE: {
      Tutorial* tutorial = Tutorial::Instance();
      if (tutorial && gs.settings.currentlevel <= 1 && gs.settings.tutorial && tutorial->step != Step::NONE) {
        WalkThrough(raw, gs, *tutorial);
      } else {
        PlayFreely(raw, gs);
      }
      break;
    }
    case State::ENDLEVEL:
    case State::ENDGAME: AfterLevel(raw, gs); break;
    case State::VIDEO:
      hands_.Rest(raw);
      if (frame_ - screenSince_ >= Seconds(kReaction)) Press(raw, "CloseGuide");
      break;
    default: hands_.Rest(raw); break;
  }
}

void NewcomerPlayer::OnTitle(engine::RawInput& raw) {
  hands_.Rest(raw);
  if (frame_ - screenSince_ < Seconds(kReaction)) return;
  if (levelsDone_ >= levelsWanted_) {
    // Quit where there is a way to click it; a keyboard player closes the window.
    if (hands_.hands() == Hands::Keyboard || !Press(raw, "Quit")) done_ = true;
    return;
  }
  // The chooser (shown once a level has been won) goes up to the newest level reached: a
  // newcomer moves on to it with the Next arrow until the number stops growing.
  const std::string shown = TitleLevel();
  if (choosing_ && Shown("selectLevel")) {
    if (shown != shownBeforeNext_) {
      shownBeforeNext_ = shown;
      Press(raw, "Next");
      return;
    }
  }
  choosing_ = false;
  if (!levelNoted_) {
    Note("title shows level " + shown);
    levelNoted_ = true;
  }
  Press(raw, "Play");
}

std::string NewcomerPlayer::TitleLevel() const {
  // The chooser's number, or nothing (level 1) for a new player.
  if (!Shown("selectLevel")) return "1";
  const engine::GameObject* number = engine::GameObject::Find("LevelNumber");
  const auto* text = number ? number->GetComponent<engine::Text>() : nullptr;
  return text ? text->text : "?";
}

void NewcomerPlayer::AfterLevel(engine::RawInput& raw, const GameState& gs) {
  hands_.Rest(raw);
  if (frame_ - screenSince_ < Seconds(kReaction)) return;
  levelNoted_ = false;
  const bool won = gs.state == State::ENDLEVEL;
  if (levelsDone_ >= levelsWanted_) {
    if (hands_.hands() == Hands::Keyboard || !Press(raw, won ? "EndMainMenu" : "OutMainMenu")) done_ = true;
    return;
  }
  if (hands_.hands() == Hands::Keyboard) {
    Press(raw, won ? "NextLevel" : "TryAgain");  // no key leads to the title from here
  } else {
    Press(raw, won ? "EndMainMenu" : "OutMainMenu");  // on to the next level from the title screen
  }
}

void NewcomerPlayer::WalkThrough(engine::RawInput& raw, GameState& gs, Tutorial& tutorial) {
  if (hintSeenAt_ < 0 && tutorial.hintsPlayed > hintsAtLastAct_) hintSeenAt_ = frame_;
  const bool ready = hintSeenAt_ >= 0 && frame_ - hintSeenAt_ >= Seconds(kReaction);
  if (!ready) {
    if (tutorial.step != Step::MOVE || hintSeenAt_ < 0) hands_.Rest(raw);
    if (tutorial.step == Step::MOVE && hintSeenAt_ >= 0) RollAsShown(raw, gs);
    return;
  }
  bool acted = false;
  switch (tutorial.step) {
    case Step::MOVE:
      if (gs.state == State::PAUSE) {
        PlayFreely(raw, gs);
      } else {
        RollAsShown(raw, gs);
      }
      break;
    case Step::VIEW: acted = TurnAsShown(raw, tutorial); break;
    case Step::PAUSE:
      hands_.Rest(raw);
      if (gs.state == State::RUNNING) acted = Press(raw, Tutorial::kPauseButtonName);
      break;
    case Step::CRAFTUP:
    case Step::CRAFTDOWN:
    case Step::CRAFTSMOOTH: Edit(raw, gs, tutorial); break;
    case Step::RESUME:
      hands_.Rest(raw);
      if (gs.state == State::PAUSE) acted = Press(raw, Tutorial::kPauseButtonName);
      break;
    case Step::IDEA:
      hands_.Rest(raw);
      acted = Press(raw, gs.state == State::PAUSE ? Tutorial::kPauseButtonName : Tutorial::kVideoGuideName);
      break;
    case Step::NONE: break;
  }
  if (acted) {
    // Done what the hint showed: wait for the game to answer, or for the hint to come again.
    hintSeenAt_ = -1;
    hintsAtLastAct_ = tutorial.hintsPlayed;
  }
}

void NewcomerPlayer::Edit(engine::RawInput& raw, GameState& gs, Tutorial& tutorial) {
  if (gs.state == State::RUNNING) {
    hands_.Rest(raw);  // the edit panel shows while paused
    Press(raw, Tutorial::kPauseButtonName);
    return;
  }
  const std::string marker = std::string(Tutorial::StepName(tutorial.step)) + std::string(Tutorial::kMarkerSuffix);
  const auto markers = engine::GameObject::FindAll(marker);
  Editor* editor = TheEditor();
  if (editor && pendingArrow_ >= 0) {
    arrowMoves_[pendingArrow_] =
        glm::ivec2(static_cast<int>(editor->currentSelection.x), static_cast<int>(editor->currentSelection.z)) -
        selectionBefore_;
    pendingArrow_ = -1;
  }
  if (!markers.empty() && editor) {
    const engine::Vector3 at = markers.front()->transform().position();
    const int x = static_cast<int>(std::lround(at.x));
    const int z = static_cast<int>(std::lround(at.z));
    markedTile_ = glm::ivec2(x, z);
    const int gap = std::abs(static_cast<int>(editor->currentSelection.x) - x) +
                    std::abs(static_cast<int>(editor->currentSelection.z) - z);
    if (gap < closestGap_) {
      closestGap_ = gap;
      selectTries_ = 0;
    }
    hands_.Rest(raw);
    if (gap > 0 && selectTries_ < kMostSelectTries) {
      if (SelectTile(raw, x, z)) ++selectTries_;
      return;
    }
  }
  const std::string button = EditButton(tutorial.step);
  if (Press(raw, button)) {
    if (editor) {
      char line[160];
      std::snprintf(
          line, sizeof line, "presses %s on tile %lld,%lld (%s)", button.c_str(),
          static_cast<long long>(editor->currentSelection.x), static_cast<long long>(editor->currentSelection.z),
          markedTile_ && editor->currentSelection.x == markedTile_->x && editor->currentSelection.z == markedTile_->y
              ? "the marked tile"
              : "not the marked tile");
      Note(line);
    }
    hintSeenAt_ = -1;
    hintsAtLastAct_ = tutorial.hintsPlayed;
    selectTries_ = 0;
    closestGap_ = std::numeric_limits<int>::max();
  }
}

void NewcomerPlayer::PlayFreely(engine::RawInput& raw, GameState& gs) {
  if (gs.state == State::PAUSE) {
    hands_.Rest(raw);
    Press(raw, Tutorial::kPauseButtonName);
    return;
  }
  RollToTargets(raw, gs, false);
}

void NewcomerPlayer::RollToTargets(engine::RawInput& raw, GameState& gs, bool keepLast) {
  const engine::GameObject* marble = gs.getPlayer();
  const VornMap* map = gs.getVornMap();
  if (!marble || !map || gs.state != State::RUNNING) {
    hands_.Rest(raw);
    return;
  }
  const engine::Vector3 at3 = marble->transform().position();
  const glm::vec2 at(at3.x, at3.z);
  const auto targets = gs.getTarget();
  if (keepLast && targets.size() <= 1) {
    hands_.Rest(raw);
    return;
  }
  // The nearest target by the way there.
  std::optional<glm::vec2> goal;
  float best = std::numeric_limits<float>::max();
  for (const engine::GameObject* target : targets) {
    const engine::Vector3 p = target->transform().position();
    const auto length = NewcomerRoute::Length(*map, at, glm::vec2(p.x, p.z));
    if (length && *length < best) {
      best = *length;
      goal = glm::vec2(p.x, p.z);
    }
  }
  if (!goal) {
    hands_.Rest(raw);
    return;
  }
  RollTo(raw, gs, *goal);
}

bool NewcomerPlayer::RollTo(engine::RawInput& raw, GameState& gs, glm::vec2 goal) {
  engine::GameObject* marble = gs.getPlayer();
  const VornMap* map = gs.getVornMap();
  engine::Camera* camera = engine::Camera::main();
  const engine::Rigidbody* body = marble ? marble->GetComponent<engine::Rigidbody>() : nullptr;
  if (!marble || !map || !camera || !body || gs.state != State::RUNNING) {
    hands_.Rest(raw);
    return false;
  }
  const engine::Vector3 at3 = marble->transform().position();
  const glm::vec2 at(at3.x, at3.z);
  const auto aim = NewcomerRoute::NextAim(*map, at, goal);
  if (!aim) {
    hands_.Rest(raw);
    return false;
  }
  const glm::vec2 toAim = *aim - at;
  const float distance = glm::length(toAim);
  glm::vec2 want(0, 0);
  if (distance > 1e-3f) want = toAim / distance * std::min(kCruise, std::max(kCrawl, kBrake * distance));
  const engine::Vector3 v = body->velocity();
  const glm::vec2 miss = want - glm::vec2(v.x, v.z);
  engine::Vector3 right = camera->transform().right();
  engine::Vector3 forward = camera->transform().forward();
  glm::vec2 r(right.x, right.z);
  glm::vec2 f(forward.x, forward.z);
  if (glm::length(r) > 1e-4f) r = glm::normalize(r);
  if (glm::length(f) > 1e-4f) f = glm::normalize(f);
  hands_.Roll(raw, glm::vec2(glm::dot(miss, r), glm::dot(miss, f)));
  return true;
}

void NewcomerPlayer::RollAsShown(engine::RawInput& raw, GameState& gs) {
  // The hint drags the marble onto the step's marker (the ring): there first, then about the
  // field, leaving the last target for after the lesson.
  const auto markers = engine::GameObject::FindAll(std::string("MOVE") + std::string(Tutorial::kMarkerSuffix));
  const engine::GameObject* marble = gs.getPlayer();
  if (!ringReached_ && !markers.empty() && marble) {
    const engine::Vector3 ring = markers.front()->transform().position();
    const engine::Vector3 at = marble->transform().position();
    if (glm::distance(glm::vec2(ring.x, ring.z), glm::vec2(at.x, at.z)) < kOnTheRing) {
      ringReached_ = true;
    } else if (RollTo(raw, gs, glm::vec2(ring.x, ring.z))) {
      return;
    }
  }
  RollToTargets(raw, gs, true);
}

bool NewcomerPlayer::TurnAsShown(engine::RawInput& raw, const Tutorial& tutorial) {
  if (turnLeft_ <= 0) {
    // The hint drags from its start point to its end point; the keyboard hint only names
    // the keys, so the key is held for a while.
    const float drag = tutorial.targetPosition.x - tutorial.startPosition.x;
    turnDirection_ = drag < 0 ? -1.0f : 1.0f;
    turnLeft_ = hands_.hands() == Hands::Keyboard ? static_cast<float>(Seconds(kTurnKeySeconds))
                                                  : std::abs(drag) / NewcomerHands::kTurnStep;
    if (turnLeft_ < 1) turnLeft_ = 1;
  }
  hands_.TurnCamera(raw, turnDirection_, KeyCode::E);
  if (--turnLeft_ > 0) return false;
  hands_.Rest(raw);
  return true;  // turned as far as the hint showed: wait for the game, or for the hint again
}

bool NewcomerPlayer::Press(engine::RawInput& raw, const std::string& button) {
  if (frame_ < waitUntil_) return false;
  if (hands_.hands() == Hands::Keyboard) {
    const auto key = KeyFor(button);
    if (!key) return false;
    hands_.PressKey(raw, *key);
  } else {
    const auto point = ScreenPointOf(button);
    if (!point) return false;
    hands_.Tap(raw, *point);
  }
  waitUntil_ = frame_ + Seconds(kBetweenPresses);
  return true;
}

bool NewcomerPlayer::SelectTile(engine::RawInput& raw, int x, int z) {
  if (frame_ < waitUntil_) return false;
  Editor* editor = TheEditor();
  if (!editor) return false;
  if (hands_.hands() != Hands::Keyboard) {
    const GameState* gs = GameState::Existing();
    const VornMap* map = gs ? gs->getVornMap() : nullptr;
    engine::Camera* camera = engine::Camera::main();
    if (!map || !camera) return false;
    // A click that selected a neighbour lands farther into the tile on the next try, away
    // from the tile it hit (something in front may hide the near part).
    glm::vec2 into(static_cast<float>(x - editor->currentSelection.x),
                   static_cast<float>(z - editor->currentSelection.z));
    const float away = std::min(kMostNudge, kNudgePerTry * static_cast<float>(selectTries_));
    if (glm::length(into) > 0) into = glm::normalize(into) * away;
    const float fx = static_cast<float>(x) + into.x;
    const float fz = static_cast<float>(z) + into.y;
    const engine::Vector3 p = camera->WorldToScreenPoint(engine::Vector3(fx, map->GetY(fx + 0.5f, fz + 0.5f), fz));
    if (p.z <= 0) return false;
    hands_.Tap(raw, glm::vec2(p.x, p.y));
  } else {
    // The arrow keys move the selection; which way each one goes is learnt by trying.
    const glm::ivec2 now(static_cast<int>(editor->currentSelection.x), static_cast<int>(editor->currentSelection.z));
    // The arrows follow the view: once it has turned, what they did before no longer holds.
    if (std::abs(TurnBetween(arrowsLearntAt_, Heading())) > kArrowsStaleAfter) arrowMoves_.clear();
    arrowsLearntAt_ = Heading();
    const glm::ivec2 gap(x - now.x, z - now.y);
    static constexpr KeyCode kArrows[] = {KeyCode::RightArrow, KeyCode::LeftArrow, KeyCode::UpArrow,
                                          KeyCode::DownArrow};
    std::optional<KeyCode> choice;
    int bestGain = 0;
    for (KeyCode key : kArrows) {
      auto known = arrowMoves_.find(static_cast<int>(key));
      if (known == arrowMoves_.end()) {
        if (!choice) choice = key;  // untried: worth a try when nothing known helps
        continue;
      }
      const glm::ivec2 after = gap - known->second;
      const int gain = std::abs(gap.x) + std::abs(gap.y) - std::abs(after.x) - std::abs(after.y);
      if (gain > bestGain) {
        bestGain = gain;
        choice = key;
      }
    }
    if (!choice) {
      // Nothing learnt helps (the first press may have jumped the selection): learn afresh.
      arrowMoves_.clear();
      choice = kArrows[0];
    }
    hands_.PressKey(raw, *choice);
    pendingArrow_ = static_cast<int>(*choice);
    selectionBefore_ = now;
  }
  waitUntil_ = frame_ + Seconds(kBetweenPresses);
  return true;
}

bool NewcomerPlayer::Shown(const std::string& name) const {
  const engine::GameObject* object = engine::GameObject::Find(name);
  return object && object->activeInHierarchy();
}

std::optional<glm::vec2> NewcomerPlayer::ScreenPointOf(const std::string& name) const {
  const engine::GameObject* object = engine::GameObject::Find(name);
  if (!object || !object->activeInHierarchy()) return std::nullopt;
  const auto* widget = object->GetComponent<engine::Selectable>();
  if (widget && !widget->IsInteractable()) return std::nullopt;
  const auto* rect = object->GetComponent<engine::RectTransform>();
  if (!rect) return std::nullopt;
  const auto corners = rect->GetWorldCorners();
  return (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
}

}  // namespace orbwander::app
