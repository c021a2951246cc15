#include "engine/input/ScriptedInput.h"

#include "engine/core/Log.h"
#include "engine/input/ScriptError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

// Frame times are sums of floats; "0.5s" must still fire in the frame that reaches 0.5.
constexpr double kTimeTolerance = 1e-6;

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

void MoveMouse(RawInput& raw, glm::vec2 position) {
  raw.mouseDelta += position - raw.mousePosition;
  raw.mousePosition = position;
}

}  // namespace

ScriptedInput::ScriptedInput(InputScript script)
    : script_(std::move(script)), fired_(script_.events.size(), false) {}

ScriptedInput ScriptedInput::FromFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    throw ScriptError(0, "input script '" + path.string() + "': cannot read: " + std::strerror(errno));
  }
  std::ostringstream text;
  text << file.rdbuf();
  try {
    return ScriptedInput(ParseScript(text.str()));
  } catch (const ScriptError& error) {
    throw ScriptError(error.line(), path.string() + ": " + error.what());
  }
}

bool ScriptedInput::finished() const {
  return firedCount_ == fired_.size() && keyReleases_.empty() && buttonReleases_.empty() && drags_.empty();
}

void ScriptedInput::Poll(RawInput& raw, int frame, double time) {
  raw.ClearFrameEvents();

  // A touch is listed once in the frame it ends; one that did not move is stationary.
  std::erase_if(raw.touches, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (Touch& t : raw.touches) t.phase = TouchPhase::Stationary;
  touchIndex_.clear();
  for (size_t i = 0; i < raw.touches.size(); ++i) touchIndex_.emplace(raw.touches[i].fingerId, i);

  for (KeyCode key : keyReleases_) raw.keys.erase(key);
  keyReleases_.clear();
  for (int button : buttonReleases_) raw.mouseButtons[button] = false;
  buttonReleases_.clear();

  for (const Drag& drag : drags_) {
    const int step = std::min(frame - drag.startFrame, drag.frames);
    if (step < 1) continue;
    MoveMouse(raw, drag.from + (drag.to - drag.from) * (static_cast<float>(step) / static_cast<float>(drag.frames)));
  }
  std::erase_if(drags_, [frame](const Drag& drag) { return frame - drag.startFrame >= drag.frames; });

  for (size_t i = 0; i < script_.events.size(); ++i) {
    if (fired_[i]) continue;
    const InputScript::Event& event = script_.events[i];
    const bool due = event.frame ? frame >= *event.frame : time + kTimeTolerance >= *event.time;
    if (!due) continue;
    fired_[i] = true;
    ++firedCount_;
    Fire(event, raw, frame);
  }
}

void ScriptedInput::Fire(const InputScript::Event& event, RawInput& raw, int frame) {
  using Action = InputScript::ButtonAction;
  std::visit(
      Overloaded{
          [&](const InputScript::KeyCommand& c) {
            if (c.action == Action::Up) {
              raw.keys.erase(c.key);
            } else {
              raw.keys.insert(c.key);
              if (c.action == Action::Tap) keyReleases_.push_back(c.key);
            }
          },
          [&](const InputScript::AxisCommand& c) {
            if (c.value) raw.axisOverrides[c.name] = *c.value;
            else raw.axisOverrides.erase(c.name);
          },
          [&](const InputScript::MouseMoveCommand& c) { MoveMouse(raw, c.position); },
          [&](const InputScript::MouseButtonCommand& c) {
            raw.mouseButtons[c.button] = c.action != Action::Up;
            if (c.action == Action::Tap) buttonReleases_.push_back(c.button);
          },
          [&](const InputScript::MouseDragCommand& c) {
            MoveMouse(raw, c.from);
            drags_.push_back({c.from, c.to, c.frames, frame});
          },
          [&](const InputScript::WheelCommand& c) { raw.wheel += c.notches; },
          [&](const InputScript::TouchCommand& c) { ApplyTouch(c, event.line, raw); },
          [&](const InputScript::AccelCommand& c) { raw.acceleration = c.acceleration; },
          [&](const InputScript::QuitCommand&) { raw.quitRequested = true; },
      },
      event.command);
}

void ScriptedInput::ApplyTouch(const InputScript::TouchCommand& c, int line, RawInput& raw) {
  // By id through the index: a script may hold thousands of fingers down.
  const auto found = touchIndex_.find(c.fingerId);
  const auto it = found == touchIndex_.end() ? raw.touches.end()
                                              : raw.touches.begin() + static_cast<std::ptrdiff_t>(found->second);
  const std::string where = "script line " + std::to_string(line) + ": touch " + std::to_string(c.fingerId);

  if (c.phase == TouchPhase::Began) {
    if (it != raw.touches.end()) {
      Log::Warning(where + " began while already down; ignored");
      return;
    }
    Touch t;
    t.fingerId = c.fingerId;
    t.position = *c.position;
    t.phase = TouchPhase::Began;
    touchIndex_.emplace(t.fingerId, raw.touches.size());
    raw.touches.push_back(t);
    return;
  }
  if (it == raw.touches.end() || it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled) {
    Log::Warning(where + " is not down; ignored");
    return;
  }
  if (c.position) it->position = *c.position;
  // A finger that began this frame shows as began, wherever it went within the frame.
  if (it->phase == TouchPhase::Began && (c.phase == TouchPhase::Moved || c.phase == TouchPhase::Stationary)) return;
  it->phase = c.phase;
}

}  // namespace engine
