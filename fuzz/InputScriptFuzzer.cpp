// The scripted-input reader on arbitrary text: a script gives its events or a ScriptError
// naming the line, never a crash; a script that reads plays its first frames without one.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputState.h"
#include "engine/input/RawInput.h"
#include "engine/input/ScriptError.h"
#include "engine/input/ScriptedInput.h"

// Ignored touches are logged per line: millions of runs would only fill the terminal.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace engine;
  InputScript script;
  try {
    script = ParseScript(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const ScriptError&) {
    return 0;
  }
  constexpr int kFrames = 40;
  constexpr float kFrameTime = 1.0f / 60.0f;
  ScriptedInput backend(std::move(script));
  RawInput raw;
  InputState state;
  for (int frame = 1; frame <= kFrames; ++frame) {
    backend.Poll(raw, frame, (frame - 1) * static_cast<double>(kFrameTime));
    state.BeginFrame(raw, kFrameTime);
  }
  return 0;
}
