/*
 * Plays a parsed script back as if it were devices, writing its effects into a RawInput that
 * persists between frames. Each Poll works in a fixed order: it clears the previous frame's
 * movement and ended touches, lets go of what was tapped, advances running drags and then fires
 * the events that are due. Firing may queue a release or a drag, which later Polls carry out.
 * Events are referred to by their index in the script, which also gives their file order.
 */
#include "engine/input/ScriptedInput.h"

#include "engine/core/Log.h"
#include "engine/input/ScriptError.h"
#include "engine/platform/RegularFile.h"

#include <algorithm>

namespace engine {
namespace {

// Frame times are sums of floats; "0.5s" must still fire in the frame that reaches 0.5.
constexpr double kTimeTolerance = 1e-6;

// Inherits the call operator of every lambda passed in, so std::visit picks the one for the
// command's type; a command type without a lambda fails to compile.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Adds to the delta, so moves within one frame accumulate: (0,0) to (10,0) to (10,5) gives (10,5).
// The delta must be taken before the position is overwritten.
void MoveMouse(RawInput& raw, glm::vec2 position) {
  raw.mouseDelta += position - raw.mousePosition;
  raw.mousePosition = position;
}

}  // namespace

ScriptedInput::ScriptedInput(InputScript script) : script_(std::move(script)) {
  // Each frame takes its due events off the front of these, so it costs what it fires,
  // however long the script.
  for (size_t i = 0; i < script_.events.size(); ++i) (script_.events[i].frame ? byFrame_ : byTime_).push_back(i);
  const auto& events = script_.events;
  std::stable_sort(byFrame_.begin(), byFrame_.end(),
                   [&](size_t a, size_t b) { return *events[a].frame < *events[b].frame; });
  // An event without a frame must have a time: it is read unchecked here.
  std::stable_sort(byTime_.begin(), byTime_.end(),
                   [&](size_t a, size_t b) { return *events[a].time < *events[b].time; });
}

ScriptedInput ScriptedInput::FromFile(const std::filesystem::path& path) {
  FileReadResult read = ReadRegularFile(path, kMaxFileBytes);
  if (!read) throw ScriptError(0, "input script " + read.error);
  try {
    return ScriptedInput(ParseScript(read.bytes));
  } catch (const ScriptError& error) {
    // The parser sees only the text, so the path is put in front here; the line number is kept.
    throw ScriptError(error.line(), path.string() + ": " + error.what());
  }
}

// Firing the last event is not the end: a tap still needs the next Poll to release it, and a drag
// needs its remaining frames. Keys the script leaves held do not count.
bool ScriptedInput::finished() const {
  return firedCount_ == script_.events.size() && keyReleases_.empty() && buttonReleases_.empty() &&
         padReleases_.empty() && drags_.empty();
}

void ScriptedInput::Poll(RawInput& raw, int frame, double time) {
  raw.ClearFrameEvents();

  // A touch is listed once in the frame it ends; one that did not move is stationary.
  std::erase_if(raw.touches,
                [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : raw.touches) t.phase = TouchPhase::Stationary;
  // Erasing may have shifted the remaining touches, so the index is rebuilt. Later in the frame
  // touches are only appended, which keeps it right until the next Poll.
  touchIndex_.clear();
  for (size_t i = 0; i < raw.touches.size(); ++i) touchIndex_.emplace(raw.touches[i].fingerId, i);

  for (KeyCode key : keyReleases_) raw.keys.erase(key);
  keyReleases_.clear();
  for (int button : buttonReleases_) raw.mouseButtons[button] = false;
  buttonReleases_.clear();
  for (const PadRelease& release : padReleases_) {
    // A pad pulled out between the press and the release has nothing left to let go.
    if (auto pad = raw.pads.find(release.pad); pad != raw.pads.end()) {
      pad->second.buttons[static_cast<std::size_t>(release.button)] = false;
    }
  }
  padReleases_.clear();

  for (const Drag& drag : drags_) {
    // A drag over 4 frames from x 0 to 100 that fired in frame 10 reaches 25 in frame 11 and 100
    // in frame 14. The min stops it at the end point if frames are skipped.
    const int step = std::min(frame - drag.startFrame, drag.frames);
    // Also skips a drag of 0 frames, which would divide by zero below.
    if (step < 1) continue;
    MoveMouse(raw, drag.from + (drag.to - drag.from) * (static_cast<float>(step) / static_cast<float>(drag.frames)));
  }
  std::erase_if(drags_, [frame](const Drag& drag) { return frame - drag.startFrame >= drag.frames; });

  // Due events fire in file order, whichever kind of time they have.
  due_.clear();
  // An event whose exact frame was not polled is still due at the next Poll after it.
  while (nextByFrame_ < byFrame_.size() && frame >= *script_.events[byFrame_[nextByFrame_]].frame) {
    due_.push_back(byFrame_[nextByFrame_++]);
  }
  while (nextByTime_ < byTime_.size() && time + kTimeTolerance >= *script_.events[byTime_[nextByTime_]].time) {
    due_.push_back(byTime_[nextByTime_++]);
  }
  // The indices are positions in the script, so frame events 2 and 5 and time event 3 fire as 2,
  // 3, 5.
  std::sort(due_.begin(), due_.end());
  ignoredTouches_ = 0;
  ignoredPads_ = 0;
  for (const size_t i : due_) {
    // Counted even if the command is then ignored, or finished() would never turn true.
    ++firedCount_;
    Fire(script_.events[i], raw, frame);
  }
  if (ignoredTouches_ > kMaxTouchWarningsPerFrame) {
    Log::Warning("script: " + std::to_string(ignoredTouches_ - kMaxTouchWarningsPerFrame) +
                 " more touch commands ignored in frame " + std::to_string(frame));
  }
  if (ignoredPads_ > kMaxTouchWarningsPerFrame) {
    Log::Warning("script: " + std::to_string(ignoredPads_ - kMaxTouchWarningsPerFrame) +
                 " more pad commands ignored in frame " + std::to_string(frame));
  }
}

void ScriptedInput::Fire(const InputScript::Event& event, RawInput& raw, int frame) {
  using Action = InputScript::ButtonAction;
  std::visit(Overloaded{
                 [&](const InputScript::KeyCommand& c) {
                   if (c.action == Action::Up) {
                     raw.keys.erase(c.key);
                   } else {
                     raw.keys.insert(c.key);
                     // The release is only queued: pressing and releasing within one Poll would
                     // leave InputState no press to see.
                     if (c.action == Action::Tap) keyReleases_.push_back(c.key);
                   }
                 },
                 [&](const InputScript::AxisCommand& c) {
                   if (c.value)
                     raw.axisOverrides[c.name] = *c.value;
                   else
                     raw.axisOverrides.erase(c.name);
                 },
                 [&](const InputScript::MouseMoveCommand& c) { MoveMouse(raw, c.position); },
                 [&](const InputScript::MouseButtonCommand& c) {
                   // Down and Tap both press. The button indexes the array directly, so it must
                   // lie from 0 to kMouseButtons - 1.
                   raw.mouseButtons[c.button] = c.action != Action::Up;
                   if (c.action == Action::Tap) buttonReleases_.push_back(c.button);
                 },
                 [&](const InputScript::MouseDragCommand& c) {
                   // This Poll has already advanced its drags, so the new one puts the pointer at
                   // its start now and takes its first step in the next frame.
                   MoveMouse(raw, c.from);
                   drags_.push_back({c.from, c.to, c.frames, frame});
                 },
                 [&](const InputScript::WheelCommand& c) { raw.wheel += c.notches; },
                 [&](const InputScript::TouchCommand& c) { ApplyTouch(c, event.line, raw); },
                 [&](const InputScript::AccelCommand& c) { raw.acceleration = c.acceleration; },
                 [&](const InputScript::QuitCommand&) { raw.quitRequested = true; },
                 [&](const InputScript::PadConnectCommand& c) {
                   const bool connected = raw.pads.contains(c.pad);
                   if (c.connect == connected) {
                     return IgnorePad(event.line, c.pad, connected ? "is connected already" : "is not connected");
                   }
                   if (c.connect)
                     raw.pads.emplace(c.pad, RawInput::Pad{});
                   else
                     raw.pads.erase(c.pad);
                 },
                 [&](const InputScript::PadAxisCommand& c) {
                   if (RawInput::Pad* pad = ConnectedPad(raw, c.pad, event.line)) {
                     pad->axes[static_cast<std::size_t>(c.axis)] = c.value;
                   }
                 },
                 [&](const InputScript::PadButtonCommand& c) {
                   RawInput::Pad* pad = ConnectedPad(raw, c.pad, event.line);
                   if (!pad) return;
                   pad->buttons[static_cast<std::size_t>(c.button)] = c.action != Action::Up;
                   // Stored by id, not by pointer, since the pad may be erased before the release.
                   if (c.action == Action::Tap) padReleases_.push_back({c.pad, c.button});
                 },
             },
             event.command);
}

// Keeps counting past the limit so that Poll can report how many more there were.
void ScriptedInput::IgnoreTouch(int line, int fingerId, std::string_view why) {
  // A script with thousands of bad touch lines in one frame must not spend it logging.
  if (++ignoredTouches_ > kMaxTouchWarningsPerFrame) return;
  Log::Warning("script line " + std::to_string(line) + ": touch " + std::to_string(fingerId) + " " + std::string(why) +
               "; ignored");
}

void ScriptedInput::IgnorePad(int line, int pad, std::string_view why) {
  if (++ignoredPads_ > kMaxTouchWarningsPerFrame) return;
  Log::Warning("script line " + std::to_string(line) + ": pad " + std::to_string(pad) + " " + std::string(why) +
               "; ignored");
}

// The pointer stays valid until the pad is erased from the map. Null means the command has already
// been counted as ignored, so callers just stop.
RawInput::Pad* ScriptedInput::ConnectedPad(RawInput& raw, int pad, int line) {
  const auto found = raw.pads.find(pad);
  if (found != raw.pads.end()) return &found->second;
  IgnorePad(line, pad, "is not connected");
  return nullptr;
}

void ScriptedInput::ApplyTouch(const InputScript::TouchCommand& c, int line, RawInput& raw) {
  // By id through the index: a script may hold many fingers down.
  const auto found = touchIndex_.find(c.fingerId);
  const auto it =
      found == touchIndex_.end() ? raw.touches.end() : raw.touches.begin() + static_cast<std::ptrdiff_t>(found->second);

  if (c.phase == TouchPhase::Began) {
    // A finger that ended this frame is still listed, so its id cannot begin again before the next
    // Poll removes it.
    if (it != raw.touches.end()) return IgnoreTouch(line, c.fingerId, "began while already down");
    // Every frame's work grows with the fingers down (the interface tests each one).
    if (raw.touches.size() >= kMaxFingers) {
      return IgnoreTouch(line, c.fingerId, "began with " + std::to_string(kMaxFingers) + " fingers down already");
    }
    Touch t;
    t.fingerId = c.fingerId;
    // A Began command must carry a position; it is read unchecked.
    t.position = *c.position;
    t.phase = TouchPhase::Began;
    touchIndex_.emplace(t.fingerId, raw.touches.size());
    raw.touches.push_back(t);
    return;
  }
  if (it == raw.touches.end() || it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled) {
    return IgnoreTouch(line, c.fingerId, "is not down");
  }
  // A command without a position leaves the finger where it is.
  if (c.position) it->position = *c.position;
  // A finger that began this frame shows as began, wherever it went within the frame.
  if (it->phase == TouchPhase::Began && (c.phase == TouchPhase::Moved || c.phase == TouchPhase::Stationary)) return;
  // Ended and Canceled replace even Began, so a finger that begins and ends in one frame is listed
  // once, as ended.
  it->phase = c.phase;
}

}  // namespace engine
