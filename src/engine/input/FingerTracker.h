#pragma once

#include "engine/input/Touch.h"

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

// The fingers on the screen between two frames. Each finger gets the lowest small id that is
// free while it is down (an id listed in the last frame, an ended one too, waits one more frame
// so that a new finger is never taken for the one that just lifted), and the downs, moves and ups since the last frame
// become one touch per finger with its phase. A finger that goes down and up between two frames is seen as began (where
// it went down) in one frame and ended (where it lifted) in the next, so a quick tap is never lost.
class FingerTracker {
 public:
  // A finger as the device names it: the touch device and its own finger number.
  struct Key {
    std::int64_t device = 0;
    std::int64_t finger = 0;
    bool operator==(const Key&) const = default;
  };

  // A finger already down moves instead; a move or lift of a finger that is not down is ignored.
  void Down(Key key, glm::vec2 position);
  void Move(Key key, glm::vec2 position);
  void Up(Key key, glm::vec2 position);
  // Lifts it with the cancelled phase, where it last was.
  void Cancel(Key key);
  // Down and not lifted since.
  bool IsDown(Key key) const;

  // This frame's touches, in the order the fingers went down (fingerId, position and phase); the
  // ended ones are listed this once and then forgotten.
  void TakeFrame(std::vector<Touch>& touches);

 private:
  struct Finger {
    Key key;
    int id = 0;
    glm::vec2 downPosition{0.0f, 0.0f};
    glm::vec2 position{0.0f, 0.0f};
    bool beganUnseen = true;        // its began frame is still to come
    bool moved = false;             // since the last frame it was seen in
    std::optional<TouchPhase> end;  // lifted: Ended or Canceled
    bool endSeen = false;           // listed in its ended frame: forget it
  };

  Finger* FindDown(Key key);
  const Finger* FindDown(Key key) const;
  int FreeId() const;

  std::vector<Finger> fingers_;  // in the order they went down
  std::vector<int> lastListed_;  // the ids of the last frame's touches
};

}  // namespace engine
