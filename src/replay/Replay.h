#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "editor/Editor.h"
#include "engine/time/Clock.h"
#include "terrain/TileKey.h"

namespace orbwander {

// One won run of a level, as it was played: enough to play it again frame for frame.
struct Replay {
  static constexpr int kVersion = 1;
  // Far more than a level's minute of play at any frame rate, with pauses to edit.
  static constexpr std::int64_t kMostFrames = 10'000'000;
  static constexpr std::size_t kMaxFileBytes = 32 * 1024 * 1024;

  struct Edit {
    std::int64_t frame = 0;  // 1 = the level's first frame
    TileKey tile{0, 0};
    Editor::EditAction action = Editor::EditAction::Raise;
    float step = Editor::kLevelStep;
  };
  // The state of play as a frame left it, where it changed between running and paused.
  struct Pause {
    std::int64_t frame = 0;
    bool paused = false;
  };
  // Frames of one length in a row.
  struct Lengths {
    std::int64_t count = 0;
    double seconds = 0;
  };

  std::int32_t level = 1;
  float time = 0;               // the level clock when it was won
  std::int64_t frames = 0;      // the level's frames up to the one it was won in
  int width = 0, height = 0;    // the window's size in pixels
  engine::Clock::State clock;   // the clock before the level's first frame
  double averageDeltaTime = 0;  // the game state's frame-time average then, and its frame rate
  double fps = 0;
  int controlType = 0;  // what steered the marble, and the tilt and walk-through switches
  bool tilt = false;
  bool tutorial = false;
  int walkThroughStep = 5;  // how far this run of the program had got through the walk-through
  std::vector<Lengths> lengths;
  std::vector<std::string> input;  // scripted-input lines, frames counted from the level's first
  std::vector<Edit> edits;
  std::vector<Pause> pauses;
  std::string terrain;  // the level's map file when it started

  // The length of frame n (from 1); 0 past the end.
  double FrameSeconds(std::int64_t frame) const;
  void AddFrame(double seconds);
  // The real time the run took (its frames' lengths added up).
  double Duration() const;
};

class ReplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The replay file's text (docs/replays.md), and back. ReadReplay checks everything a played
// replay relies on (the input lines, the terrain, the counts) and throws ReplayError naming
// the line when something does not hold.
std::string WriteReplay(const Replay& replay);
Replay ReadReplay(std::string_view text);

std::string_view EditActionName(Editor::EditAction action);

}  // namespace orbwander
