/*
 * Device events change the entries in fingers_, and TakeFrame turns those entries into one touch
 * each and resets their per-frame flags. A lift just marks its entry, which stays until a frame
 * has listed the end. FreeId reads both the live entries and the ids of the last frame, so
 * TakeFrame must run once per frame for ids to come free again.
 */
#include "engine/input/FingerTracker.h"

#include <algorithm>

namespace engine {

namespace {

// A template so that the const and non-const FindDown share one search. Lifted entries are
// skipped, so a key that goes down again before its end was listed gets a second entry with
// another id.
template <class Fingers>
auto FindDownIn(Fingers& fingers, FingerTracker::Key key) -> decltype(&fingers.front()) {
  for (auto& finger : fingers) {
    if (finger.key == key && !finger.end) return &finger;
  }
  return nullptr;
}

}  // namespace

FingerTracker::Finger* FingerTracker::FindDown(Key key) { return FindDownIn(fingers_, key); }
const FingerTracker::Finger* FingerTracker::FindDown(Key key) const { return FindDownIn(fingers_, key); }

bool FingerTracker::IsDown(Key key) const { return FindDown(key) != nullptr; }

int FingerTracker::FreeId() const {
  // A lifted finger keeps its id until its ended frame has been seen, and one frame after.
  auto taken = [this](int id) {
    return std::any_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; }) ||
           std::find(lastListed_.begin(), lastListed_.end(), id) != lastListed_.end();
  };
  int id = 0;
  while (taken(id)) ++id;
  return id;
}

void FingerTracker::Down(Key key, glm::vec2 position) {
  if (FindDown(key)) {
    Move(key, position);
    return;
  }
  Finger finger;
  finger.key = key;
  finger.id = FreeId();
  finger.downPosition = position;
  finger.position = position;
  fingers_.push_back(finger);
}

void FingerTracker::Move(Key key, glm::vec2 position) {
  Finger* finger = FindDown(key);
  if (!finger || finger->position == position) return;
  finger->position = position;
  finger->moved = true;
}

void FingerTracker::Up(Key key, glm::vec2 position) {
  Finger* finger = FindDown(key);
  if (!finger) return;
  // Must come before end is set, because Move no longer finds a lifted finger.
  Move(key, position);
  finger->end = TouchPhase::Ended;
}

void FingerTracker::Cancel(Key key) {
  if (Finger* finger = FindDown(key)) finger->end = TouchPhase::Canceled;
}

void FingerTracker::TakeFrame(std::vector<Touch>& touches) {
  touches.clear();
  for (Finger& finger : fingers_) {
    Touch touch;
    touch.fingerId = finger.id;
    if (finger.beganUnseen) {
      // Where it went down; any movement since shows in the next frame.
      touch.position = finger.downPosition;
      touch.phase = TouchPhase::Began;
      finger.beganUnseen = false;
      // A finger down at x 10 and now at 12 is listed as began at 10, then as moved at 12 in the
      // next frame, even with no further event.
      finger.moved = finger.position != finger.downPosition;
      touches.push_back(touch);
      continue;
    }
    touch.position = finger.position;
    touch.phase = finger.end ? *finger.end : finger.moved ? TouchPhase::Moved : TouchPhase::Stationary;
    finger.moved = false;
    // The began branch skips this, so a finger lifted before its first frame survives the erase
    // below and gets its ended frame next time.
    finger.endSeen = finger.end.has_value();
    touches.push_back(touch);
  }
  std::erase_if(fingers_, [](const Finger& f) { return f.endSeen; });
  lastListed_.clear();
  for (const Touch& touch : touches) lastListed_.push_back(touch.fingerId);
}

}  // namespace engine
