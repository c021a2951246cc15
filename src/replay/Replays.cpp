/*
 * Records level runs and plays them back from the frame loop's calls. BeginFrame notices a scene
 * change, starts a recording when the game scene appears, and then either records the frame's
 * length and input or applies the recorded edits for it. LateFrame follows the pause state,
 * finishes or drops the recording, and takes the snapshot the next one may start from. Playback
 * normally starts and ends between frames, in NextFrameSeconds. Recording and playback both count
 * a level's frames from 1, which ties input, edits and pauses to the same moments.
 */
#include "replay/Replays.h"

#include <utility>

#include "core/GameState.h"
#include "core/GameStateHooks.h"
#include "core/NameManager.h"
#include "core/Scenes.h"
#include "core/SettingsHooks.h"
#include "editor/Editor.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "mapview/MapManager.h"
#include "replay/ReplayInput.h"
#include "replay/ReplayStore.h"
#include "terrain/VornMap.h"
#include "terrain/VornMapFile.h"
#include "ui/ActionKeys.h"
#include "ui/TutorialProgress.h"

namespace orbwander {
namespace {

std::string LevelId(std::int32_t level) { return "level" + std::to_string(level); }

constexpr std::string_view kScreenshotAction = "screenshot";

}  // namespace

Replays::Replays(engine::World& world) : world_(world) {
  // A level may start in the very first frame, before any LateFrame has taken a snapshot.
  Snapshot();
  // An edit is stamped with the number of the frame being recorded. RecordFrame has counted that
  // frame already, so an edit made in the level's first frame gets 1, the value PlayFrame matches.
  Editor::editMade = [this](TileKey tile, Editor::EditAction action, float step) {
    if (!recording_) return;
    recording_->edits.push_back({recording_->frames, tile, action, step});
    recordedBytes_ += kBytesPerEditLine;
  };
}

Replays::~Replays() {
  // The hook holds a pointer to this object, so it must be gone before the object is.
  Editor::editMade = nullptr;
  if (playing()) {
    Editor::recordedEditsOnly = false;
    MapManager::SetPlayedTerrain(std::nullopt);
    SettingsHooks::Current().storedAs = nullptr;
  }
}

Replays* Replays::Of(engine::World& world) { return world.FindSubsystem<Replays>(); }

std::int64_t Replays::frames() const { return played_replay_ ? played_replay_->frames : 0; }

void Replays::Snapshot() {
  endOfFrame_.clock = world_.clock().Snapshot();
  if (GameState* gs = GameState::Existing()) {
    endOfFrame_.averageDeltaTime = gs->averageDeltaTime();
    endOfFrame_.fps = gs->fps;
  }
}

bool Replays::Watch(std::int32_t level) {
  if (playing()) return false;
  std::optional<Replay> replay = ReplayStore::Load(level);
  if (!replay) {
    engine::Log::Warning("level " + std::to_string(level) + " has no replay to watch");
    return false;
  }
  // The replay is held from here on but normally started by NextFrameSeconds, so that scene and
  // clock do not change in the middle of a frame.
  played_replay_ = std::move(replay);
  startPending_ = true;
  // Before the first frame nothing runs yet: the run can start at once.
  if (world_.clock().frameCount() == 0) StartPlayback();
  return true;
}

void Replays::StartPlayback() {
  startPending_ = false;
  const Replay& r = *played_replay_;
  recording_.reset();
  GameState* gs = GameState::Instance();
  TutorialProgress& walkThrough = TutorialProgress::Of(*gs);
  // The player's own values are saved before any is overwritten; the settings hook below takes a
  // copy and EndPlayback puts them back.
  player_ = {gs->settings.currentlevel, gs->settings.tilt, gs->settings.tutorial,
             static_cast<int>(gs->currentControlType), static_cast<int>(walkThrough.reached)};
  walkThrough.reached = static_cast<Tutorial::Step>(r.walkThroughStep);
  // Whatever the replay plays with, the settings file keeps the player's own (even when the
  // game is closed while it plays).
  SettingsHooks::Current().storedAs = [own = player_](Settings& stored) {
    stored.currentlevel = own.currentlevel;
    stored.tilt = own.tilt;
    stored.tutorial = own.tutorial;
  };
  gs->settings.currentlevel = r.level;
  gs->settings.tilt = r.tilt;
  gs->settings.tutorial = r.tutorial;
  gs->currentControlType = static_cast<ControlType>(r.controlType);
  gs->RestoreAverageDeltaTime(r.averageDeltaTime);
  gs->fps = r.fps;

  std::string script;
  for (const std::string& line : r.input) script += line + "\n";
  // The devices keep working for the watcher: the replay's input polls them, to leave.
  auto& input = world_.GetSubsystem<engine::InputSystem>();
  auto backend =
      std::make_unique<ReplayInput>(engine::ScriptedInput(engine::ParseScript(script)), input.ReleaseBackend());
  // Only a plain pointer is kept, because the next line hands ownership to the input system.
  playbackInput_ = backend.get();
  input.SetBackend(std::move(backend));

  MapManager::SetPlayedTerrain(MapManager::PlayedTerrain{LevelId(r.level), r.terrain});
  Editor::recordedEditsOnly = true;
  // A window keeps its own size; a run without one has the recorded screen.
  if (headless_) engine::Screen::SetSize(r.width, r.height);
  world_.clock().Restore(r.clock);
  playing_ = true;
  played_ = 0;
  expectedPaused_.reset();
  engine::Log::Info("watching the best run of level " + std::to_string(r.level) + " (" + std::to_string(r.frames) +
                    " frames)");
  world_.scenes().LoadScene(Scenes::kGame);
  // Noted at once, so that BeginFrame does not take this load for the replayed game leaving its
  // scene.
  sceneHandle_ = world_.scenes().activeSceneHandle();
}

void Replays::EndPlayback(bool toTitle) {
  leavePending_ = false;
  if (!playing_) return;
  playing_ = false;
  auto& input = world_.GetSubsystem<engine::InputSystem>();
  // The devices are taken out before SetBackend replaces the replay input that holds them, and the
  // pointer to it is dropped.
  std::unique_ptr<engine::InputBackend> live = playbackInput_ ? playbackInput_->TakeLive() : nullptr;
  playbackInput_ = nullptr;
  input.SetBackend(std::move(live));
  MapManager::SetPlayedTerrain(std::nullopt);
  Editor::recordedEditsOnly = false;
  SettingsHooks::Current().storedAs = nullptr;
  if (GameState* gs = GameState::Existing()) {
    gs->settings.currentlevel = player_.currentlevel;
    gs->settings.tilt = player_.tilt;
    gs->settings.tutorial = player_.tutorial;
    gs->currentControlType = static_cast<ControlType>(player_.controlType);
    TutorialProgress::Of(*gs).reached = static_cast<Tutorial::Step>(player_.walkThroughStep);
    gs->settings.Save();
  }
  played_replay_.reset();
  engine::Log::Info("left the replay");
  if (toTitle) world_.scenes().LoadScene(Scenes::kIntro);
  sceneHandle_ = world_.scenes().activeSceneHandle();
}

std::optional<double> Replays::NextFrameSeconds() {
  // A waiting start comes first, so a Leave asked for meanwhile ends that playback at once, before
  // any of its frames is played.
  if (startPending_) StartPlayback();
  if (playbackInput_ && played_replay_) playbackInput_->SetRunOver(played_ >= played_replay_->frames);
  if (playbackInput_ && playbackInput_->leaveAsked()) leavePending_ = true;
  if (leavePending_) EndPlayback(true);
  // played_ counts the frames already begun, so the coming one is played_ + 1 and the first call
  // answers the length of frame 1. After the last recorded frame the loop uses its own timing.
  if (playing_ && played_replay_ && played_ < played_replay_->frames) return played_replay_->FrameSeconds(played_ + 1);
  return std::nullopt;
}

bool Replays::fastForwarding() const {
  if (!playing_ || !played_replay_ || played_ >= played_replay_->frames) return false;
  // A player who paused to think or edit stood still for as long as that took.
  if (const GameState* gs = GameState::Existing(); gs && gs->isPause()) return true;
  const auto& held = GameStateHooks::Current().clockHeld;
  return held && held();
}

void Replays::BeginFrame(engine::World& world) {
  const int handle = world.scenes().activeSceneHandle();
  const bool switched = handle != sceneHandle_;
  sceneHandle_ = handle;
  // Ending here clears playing_, so the code below treats the new scene like any other and may
  // start recording in it.
  if (playing_ && switched) EndPlayback(false);  // the replayed game left its scene itself
  if (playing_) {
    PlayFrame();
    return;
  }
  if (switched) {
    recording_.reset();
    if (world.scenes().activeSceneName() == Scenes::kGame) StartRecording();
  }
  if (recording_) RecordFrame();
}

void Replays::LateFrame(engine::World& /*world*/) {
  if (playing_) KeepPauseAsRecorded();
  if (recording_) {
    if (GameState* gs = GameState::Existing(); gs && (gs->state == State::PAUSE || gs->state == State::RUNNING)) {
      const bool paused = gs->state == State::PAUSE;
      // Only changes are stored. A level running in frames 1 to 9 and paused in 10 gives the
      // entries 1 false and 10 true; the empty optional makes the first state an entry as well.
      if (recordedPaused_ != paused) {
        recording_->pauses.push_back({recording_->frames, paused});
        recordedBytes_ += kBytesPerEditLine;
        recordedPaused_ = paused;
      }
    }
    if (!recordingHasTerrain_) {
      recording_.reset();  // the level never loaded its map
    } else if (GameState* gs = GameState::Existing()) {
      if (gs->state == State::ENDLEVEL)
        FinishRecording();
      else if (gs->state == State::ENDGAME || gs->state == State::LOADING || gs->state == State::QUIT)
        recording_.reset();
    }
  }
  Snapshot();
}

void Replays::StartRecording() {
  GameState* gs = GameState::Existing();
  if (!gs) return;
  recording_.emplace();
  Replay& r = *recording_;
  r.level = gs->settings.currentlevel;
  r.width = engine::Screen::width();
  r.height = engine::Screen::height();
  // The clock and averages come from the end of the previous frame, because this frame has already
  // moved the clock on.
  r.clock = endOfFrame_.clock;
  r.averageDeltaTime = endOfFrame_.averageDeltaTime;
  r.fps = endOfFrame_.fps;
  r.controlType = static_cast<int>(gs->currentControlType);
  r.tilt = gs->settings.tilt;
  r.tutorial = gs->settings.tutorial;
  r.walkThroughStep = static_cast<int>(TutorialProgress::Of(*gs).reached);
  recordingHasTerrain_ = false;
  recordedBytes_ = kBytesOfHeader;
  recordedPaused_.reset();
  const auto screenshotKeys = ActionKeys::KeysFor(kScreenshotAction);
  inputRecording_ = InputRecording(std::set<engine::KeyCode>(screenshotKeys.begin(), screenshotKeys.end()));
}

void Replays::RecordFrame() {
  Replay& r = *recording_;
  // The terrain is written out once, on the level's first frame, so that the replay starts from
  // the map as it was before the run's edits.
  if (!recordingHasTerrain_) {
    const MapManager* manager = MapManager::Existing();
    const VornMap* map = manager ? manager->getMap() : nullptr;
    if (!map || manager->playsRecordedTerrain()) {
      recording_.reset();
      return;
    }
    try {
      r.terrain = VornMapFile::Write(*map);
      recordingHasTerrain_ = true;
    } catch (const std::exception& error) {
      engine::Log::Error("the level's terrain cannot be recorded: " + std::string(error.what()));
      recording_.reset();
      return;
    }
  }
  // Frames of equal length in a row share one entry, so the size estimate grows only when AddFrame
  // opens a new one.
  const std::size_t runs = r.lengths.size();
  r.AddFrame(world_.clock().frameSeconds());
  if (r.lengths.size() != runs) recordedBytes_ += kBytesPerLengthsLine;
  const auto& state = world_.GetSubsystem<engine::InputSystem>().state();
  // The input lines carry the number this frame has just been given, and each is charged its
  // length plus a fixed allowance: 20 characters count as 27.
  for (std::string& line : inputRecording_.Frame(static_cast<int>(r.frames), state)) {
    recordedBytes_ += line.size() + kBytesPerInputLine;
    r.input.push_back(std::move(line));
  }
  // A level left paused for hours: a run no replay file could hold is not kept.
  if (r.frames >= Replay::kMostFrames || recordedBytes_ + r.terrain.size() > Replay::kMaxFileBytes) {
    engine::Log::Debug("the run of level " + std::to_string(r.level) + " is too long to keep as a replay");
    recording_.reset();
  }
}

void Replays::FinishRecording() {
  // Moving out of the optional leaves it set, so it is reset as well; otherwise the next frame
  // would go on recording.
  Replay r = std::move(*recording_);
  recording_.reset();
  if (GameState* gs = GameState::Existing()) r.time = gs->time;
  ReplayStore::KeepIfBest(r);
}

// Pausing and going on are kept as the recorded run had them, whichever key, button or pad
// did it then or would do it now: a frame ends in the state its recording ended in.
void Replays::KeepPauseAsRecorded() {
  if (!played_replay_) return;
  for (const Replay::Pause& pause : played_replay_->pauses) {
    // An entry holds until the next one: with entries 1 false and 10 true, frames 2 to 9 still
    // expect the game to run.
    if (pause.frame == played_) expectedPaused_ = pause.paused;
  }
  GameState* gs = GameState::Existing();
  // The recording has no say before its first entry or after its last frame, and states other than
  // running and paused are left alone.
  if (!gs || !expectedPaused_ || played_ > played_replay_->frames) return;
  if (gs->state == State::RUNNING && *expectedPaused_)
    gs->Pause();
  else if (gs->state == State::PAUSE && !*expectedPaused_)
    gs->Resume();
}

void Replays::PlayFrame() {
  ++played_;
  if (!played_replay_) return;
  engine::GameObject* ui = engine::GameObject::Find(NameManager::mainGUI);
  Editor* editor = ui ? ui->GetComponent<Editor>() : nullptr;
  for (const Replay::Edit& edit : played_replay_->edits) {
    // Several edits may share a frame; they are applied in their stored order.
    if (edit.frame != played_) continue;
    if (editor)
      editor->ApplyRecorded(edit.tile, edit.action, edit.step);
    else
      engine::Log::Warning("replay: no editor for the edit of frame " + std::to_string(edit.frame));
  }
}

}  // namespace orbwander
