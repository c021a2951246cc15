#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Subsystem.h"
#include "engine/time/Clock.h"
#include "replay/InputRecording.h"
#include "replay/Replay.h"

namespace engine {
class World;
}

namespace orbwander {

class ReplayInput;

// Records every level played and keeps the best won run of each (ReplayStore), and plays a
// kept run back in the game scene. Added to the world before its first scene loads, after the
// input system, so that each frame it sees what the game reads.
//
// Playback is exact: the run starts from the clock and game state its recording started
// from, on the terrain it started on, with the recorded frame lengths, input and edits; the
// frame loops ask NextFrameSeconds before every frame. While a replay plays nothing is
// recorded, no map is saved and the player's edits are refused.
class Replays : public engine::Subsystem {
 public:
  static constexpr const char* kLeaveButtonName = "ReplayLeave";

  explicit Replays(engine::World& world);
  ~Replays() override;

  // The world's replays (none when the world has no such subsystem).
  static Replays* Of(engine::World& world);

  // Plays the kept run of `level`: now when called before the first frame (the command line),
  // else between this frame and the next. False (logged) when the level has no usable replay.
  bool Watch(std::int32_t level);
  // A run without a window plays at the recorded screen size.
  void SetHeadless(bool headless) { headless_ = headless; }
  bool playing() const { return playing_ || startPending_; }
  // Whether the game scene offers a Leave button (a watcher at a window can press it).
  bool showsLeaveButton() const { return playing_ && !headless_; }
  // The frames of the run being played, and how many have been played.
  std::int64_t frames() const;
  std::int64_t framesPlayed() const { return played_; }
  // Whether the coming frames may run undrawn, several to a shown one: the played run is paused
  // or its level clock is held (its walk-through waited for the player), so the watcher need not
  // sit through it at the pace it was played. The frames themselves are the same either way.
  bool fastForwarding() const;
  // At most this many frames of a fast-forwarded replay to each one shown.
  static constexpr int kFastForwardFrames = 16;
  static constexpr const char* kFastForwardLabelName = "ReplayFastForward";
  static constexpr const char* kFastForwardCaption = "Fast forward";

  // Ends the playback and goes back to the title screen, between this frame and the next.
  void Leave() { leavePending_ = true; }

  // Called by the frame loop before each frame: does what waits between frames and answers the
  // length of the coming frame while a replay plays (none: the loop's own).
  std::optional<double> NextFrameSeconds();

  void BeginFrame(engine::World& world) override;
  void LateFrame(engine::World& world) override;

 private:
  struct StartState {
    engine::Clock::State clock;
    double averageDeltaTime = 0;
    double fps = 0;
  };
  // The player's own switches, put back when a playback ends.
  struct PlayerState {
    std::int32_t currentlevel = 1;
    bool tilt = false;
    bool tutorial = false;
    int controlType = 0;
    int walkThroughStep = 5;
  };

  void Snapshot();
  void StartRecording();
  void RecordFrame();
  void FinishRecording();
  void StartPlayback();
  void PlayFrame();
  void KeepPauseAsRecorded();
  void EndPlayback(bool toTitle);

  engine::World& world_;
  StartState endOfFrame_;  // as the last frame left things
  int sceneHandle_ = -1;
  bool sawFirstFrame_ = false;

  // What the replay file of the run so far takes at most, to stay within its limit.
  static constexpr std::size_t kBytesOfHeader = 1024;
  static constexpr std::size_t kBytesPerLengthsLine = 48;
  static constexpr std::size_t kBytesPerEditLine = 96;
  static constexpr std::size_t kBytesPerInputLine = 7;
  std::size_t recordedBytes_ = 0;
  std::optional<bool> recordedPaused_;  // as the last recorded frame left the state of play
  std::optional<bool> expectedPaused_;  // as the played run's frame left it
  std::optional<Replay> recording_;
  bool recordingHasTerrain_ = false;
  InputRecording inputRecording_;

  std::optional<Replay> played_replay_;
  ReplayInput* playbackInput_ = nullptr;  // owned by the input system while playing
  PlayerState player_;
  bool startPending_ = false;
  bool playing_ = false;
  bool leavePending_ = false;
  bool headless_ = false;
  std::int64_t played_ = 0;
};

}  // namespace orbwander
