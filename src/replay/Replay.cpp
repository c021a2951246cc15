/*
 * Writes a recorded run as text and reads it back with every value checked. The text is a heading
 * of fixed lines, then entries told apart by their first word, and last the terrain as raw bytes.
 * WriteReplay and ReadReplay must agree on the order and word count of each line, so a change to
 * one needs the same change in the other. Reader walks the text and turns any mismatch into a
 * ReplayError with the line number; ReadReplay then checks what spans several lines, namely the
 * frame total, the input script and the terrain.
 */
#include "replay/Replay.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "compat/CharConv.h"
#include "engine/input/InputScript.h"
#include "engine/input/ScriptError.h"
#include "engine/core/Log.h"
#include "terrain/VornMap.h"
#include "terrain/VornMapFile.h"

namespace orbwander {
namespace {

constexpr std::string_view kMagic = "orbwander replay";
constexpr int kLargestWindow = 16384;
// A frame longer than this is no frame a player played (the clock cuts it to 1/3 s anyway).
constexpr double kLongestFrame = 3600;

// Round trips: 17 digits give back the same double, 9 the same float.
std::string Number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

// Runs of blanks count as one separator, so "lengths 3  0.02" gives three words. The words are
// views into the line and last only as long as its text.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && line[at] == ' ') ++at;
    const std::size_t end = std::min(line.find(' ', at), line.size());
    if (end > at) words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// Steps through the text line by line: Next loads a line, and Word, Count, Num and Rest then look
// at that line until the next call. It holds views only, so the text must outlive it.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool Next() {
    // The end of the text is reported rather than thrown, so that the caller can say what it was
    // still expecting.
    if (at_ >= text_.size()) return false;
    const std::size_t end = text_.find('\n', at_);
    // Each line must end in a newline; a last line without one points to a file that was cut
    // short.
    if (end == std::string_view::npos) Fail("the file ends inside a line");
    line_ = text_.substr(at_, end - at_);
    // The position moves past the newline, so after the terrain line it stands on the first
    // terrain byte, where TakeBytes starts.
    at_ = end + 1;
    ++number_;
    words_ = Words(line_);
    if (words_.empty()) Fail("empty line");
    return true;
  }

  std::string_view Word(std::size_t i) const {
    if (i >= words_.size()) Fail("too few words");
    return words_[i];
  }
  void Count(std::size_t n) const {
    if (words_.size() != n) Fail("expected " + std::to_string(n) + " words");
  }

  // Reads word i as a number within lowest and highest, both allowed. The whole word must be used
  // up, so "12x" is refused instead of read as 12.
  template <typename T>
  T Num(std::size_t i, T lowest, T highest) const {
    const std::string_view word = Word(i);
    T value{};
    const auto [end, error] = compat::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size())
      Fail("'" + engine::Log::Excerpt(word, 40) + "' is not a number");
    if constexpr (std::is_floating_point_v<T>) {
      // A NaN compares false with both limits and would slip through the range check, so it is
      // refused first.
      if (!std::isfinite(value)) Fail("not a finite number");
    }
    if (value < lowest || value > highest) Fail("'" + std::string(word) + "' is out of range");
    return value;
  }

  // Gives the line after its first skip words, with the blanks inside the remainder kept: for
  // "input f3 key down A", Rest(1) is "f3 key down A". Each cut is limited to the remaining size
  // because a search that finds nothing returns a huge position.
  std::string_view Rest(std::size_t skip) const {
    std::string_view rest = line_;
    for (std::size_t i = 0; i < skip; ++i) {
      rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
      rest.remove_prefix(std::min(rest.find(' '), rest.size()));
    }
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    return rest;
  }

  std::string_view TakeBytes(std::size_t count) {
    // The count must match exactly, so both a shortened terrain and extra bytes after it are
    // refused. Line reading cannot serve here, as the terrain may hold newlines of its own.
    if (text_.size() - at_ != count) Fail("the terrain is not the " + std::to_string(count) + " bytes it says");
    const std::string_view bytes = text_.substr(at_);
    at_ = text_.size();
    return bytes;
  }

  [[noreturn]] void Fail(const std::string& why) const {
    throw ReplayError("replay line " + std::to_string(number_) + ": " + why);
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  std::string_view line_;
  std::vector<std::string_view> words_;
  int number_ = 0;
};

// Compares with EditActionName's own results, so writing and reading share one spelling. A new
// action has to be added to this list as well as to that switch.
std::optional<Editor::EditAction> ActionNamed(std::string_view name) {
  for (Editor::EditAction action : {Editor::EditAction::Raise, Editor::EditAction::Lower, Editor::EditAction::Smooth}) {
    if (EditActionName(action) == name) return action;
  }
  return std::nullopt;
}

}  // namespace

std::string_view EditActionName(Editor::EditAction action) {
  switch (action) {
    case Editor::EditAction::Raise: return "raise";
    case Editor::EditAction::Lower: return "lower";
    case Editor::EditAction::Smooth: return "smooth";
  }
  return "?";
}

// Walks the runs of equal lengths, with first as the number of the run's first frame. With 3
// frames of 0.02 and 2 of 0.03, frame 4 passes the first run, first becomes 4, and the answer is
// 0.03. Frame 0 and frame 6 lie outside and give 0.
double Replay::FrameSeconds(std::int64_t frame) const {
  std::int64_t first = 1;
  for (const Lengths& run : lengths) {
    if (frame < first + run.count) return frame >= first ? run.seconds : 0;
    first += run.count;
  }
  return 0;
}

double Replay::Duration() const {
  double total = 0;
  for (const Lengths& run : lengths) total += static_cast<double>(run.count) * run.seconds;
  return total;
}

void Replay::AddFrame(double seconds) {
  ++frames;
  // Only exactly equal lengths are merged, so no frame's length is altered: 0.02, 0.02, 0.03
  // become two runs with counts 2 and 1. Raising frames along with one count keeps the total that
  // ReadReplay demands.
  if (!lengths.empty() && lengths.back().seconds == seconds) {
    ++lengths.back().count;
  } else {
    lengths.push_back({1, seconds});
  }
}

std::string WriteReplay(const Replay& r) {
  std::string out;
  const auto line = [&out](const std::string& text) { out += text + "\n"; };
  // The first line carries the version, and ReadReplay accepts no version but its own.
  line(std::string(kMagic) + " " + std::to_string(Replay::kVersion));
  line("level " + std::to_string(r.level));
  line("time " + Number(r.time));
  line("frames " + std::to_string(r.frames));
  line("window " + std::to_string(r.width) + " " + std::to_string(r.height));
  line("clock " + std::to_string(r.clock.frameCount) + " " + Number(r.clock.time) + " " + Number(r.clock.unscaledTime) +
       " " + Number(r.clock.realtime) + " " + Number(r.clock.accumulator) + " " + Number(r.clock.fixedDeltaTime) + " " +
       Number(r.clock.timeScale));
  // An unbounded rate is printed as "inf", which ReadReplay takes as a special word.
  line("average " + Number(r.averageDeltaTime) + " " + Number(r.fps));
  line("player " + std::to_string(r.controlType) + " " + (r.tilt ? "1" : "0") + " " + (r.tutorial ? "1" : "0") + " " +
       std::to_string(r.walkThroughStep));
  for (const Replay::Lengths& run : r.lengths) line("lengths " + std::to_string(run.count) + " " + Number(run.seconds));
  for (const std::string& input : r.input) line("input " + input);
  for (const Replay::Edit& e : r.edits) {
    line("edit " + std::to_string(e.frame) + " " + std::to_string(e.tile.x) + " " + std::to_string(e.tile.z) + " " +
         std::string(EditActionName(e.action)) + " " + Number(e.step));
  }
  for (const Replay::Pause& p : r.pauses) {
    line("state " + std::to_string(p.frame) + (p.paused ? " paused" : " running"));
  }
  // The size goes ahead of the bytes, and nothing may follow them, not even a newline.
  line("terrain " + std::to_string(r.terrain.size()));
  out += r.terrain;
  return out;
}

Replay ReadReplay(std::string_view text) {
  // The size is checked before any parsing, so an oversized text costs no work.
  if (text.size() > Replay::kMaxFileBytes) throw ReplayError("the replay is larger than its limit");
  Reader in(text);
  Replay r;
  if (!in.Next() || in.Rest(0) != std::string(kMagic) + " " + std::to_string(Replay::kVersion)) {
    in.Fail("not an orbwander replay of version " + std::to_string(Replay::kVersion));
  }
  // Moves to the next line and requires its key and its exact number of words, the key included.
  // The Num calls after it then read the words of that same line.
  const auto expect = [&in](std::string_view key, std::size_t words) {
    if (!in.Next() || in.Word(0) != key) in.Fail("expected '" + std::string(key) + "'");
    in.Count(words);
  };
  expect("level", 2);
  r.level = in.Num<std::int32_t>(1, 1, 10000);
  expect("time", 2);
  r.time = in.Num<float>(1, 0, 1e9f);
  expect("frames", 2);
  // This is read early because the entries below check their own frame numbers and totals against
  // it.
  r.frames = in.Num<std::int64_t>(1, 1, Replay::kMostFrames);
  expect("window", 3);
  r.width = in.Num<int>(1, 1, kLargestWindow);
  r.height = in.Num<int>(2, 1, kLargestWindow);
  expect("clock", 8);
  r.clock.frameCount = in.Num<std::uint64_t>(1, 0, static_cast<std::uint64_t>(1) << 62);
  r.clock.time = in.Num<double>(2, 0, 1e12);
  r.clock.unscaledTime = in.Num<double>(3, 0, 1e12);
  r.clock.realtime = in.Num<double>(4, 0, 1e12);
  r.clock.accumulator = in.Num<double>(5, 0, 1e6);
  r.clock.fixedDeltaTime = in.Num<double>(6, 1e-6, 10);
  r.clock.timeScale = in.Num<float>(7, 0, 100);
  // The rate can be "inf", which Num refuses as not finite, so that word is recognised by its
  // text.
  expect("average", 3);
  r.averageDeltaTime = in.Num<double>(1, 0, 1e6);
  // A run started after a long pause has a zero frame-time average, so an unbounded rate.
  r.fps = in.Word(2) == "inf" ? std::numeric_limits<double>::infinity() : in.Num<double>(2, 0, 1e300);
  expect("player", 5);
  r.controlType = in.Num<int>(1, 0, 4);
  r.tilt = in.Num<int>(2, 0, 1) == 1;
  r.tutorial = in.Num<int>(3, 0, 1) == 1;
  r.walkThroughStep = in.Num<int>(4, 0, 8);

  std::int64_t counted = 0;
  std::string script;
  // The entries may come in any mix, but the terrain must be last: it is the only way out of the
  // loop other than a failure.
  while (true) {
    if (!in.Next()) in.Fail("the terrain is missing");
    const std::string_view key = in.Word(0);
    if (key == "lengths") {
      in.Count(3);
      const std::int64_t count = in.Num<std::int64_t>(1, 1, Replay::kMostFrames);
      counted += count;
      // Checking at each line keeps the running total small, since each count is itself limited.
      if (counted > r.frames) in.Fail("more frame lengths than frames");
      r.lengths.push_back({count, in.Num<double>(2, 0, kLongestFrame)});
    } else if (key == "input") {
      r.input.emplace_back(in.Rest(1));
      // The lines are gathered into one script and parsed together after the loop.
      script += r.input.back() + "\n";
    } else if (key == "edit") {
      in.Count(6);
      Replay::Edit edit;
      edit.frame = in.Num<std::int64_t>(1, 1, r.frames);
      edit.tile = TileKey{in.Num<std::int64_t>(2, INT32_MIN, INT32_MAX), in.Num<std::int64_t>(3, INT32_MIN, INT32_MAX)};
      const auto action = ActionNamed(in.Word(4));
      if (!action) in.Fail("'" + engine::Log::Excerpt(in.Word(4), 20) + "' is not raise, lower or smooth");
      edit.action = *action;
      edit.step = in.Num<float>(5, 0, 100);
      r.edits.push_back(edit);
    } else if (key == "state") {
      in.Count(3);
      Replay::Pause pause;
      pause.frame = in.Num<std::int64_t>(1, 1, r.frames);
      if (in.Word(2) != "paused" && in.Word(2) != "running") in.Fail("a state is paused or running");
      pause.paused = in.Word(2) == "paused";
      // Frames must strictly increase, so two states for the same frame are refused too.
      if (!r.pauses.empty() && r.pauses.back().frame >= pause.frame) in.Fail("the states are not in frame order");
      r.pauses.push_back(pause);
    } else if (key == "terrain") {
      in.Count(2);
      const auto size = in.Num<std::size_t>(1, 1, Replay::kMaxFileBytes);
      // The bytes are copied, so the replay does not depend on the text it was read from.
      r.terrain = std::string(in.TakeBytes(size));
      break;
    } else {
      in.Fail("unknown entry '" + engine::Log::Excerpt(key, 20) + "'");
    }
  }
  // The loop only stops an excess, so a shortfall is caught here: runs of 3 and 1 in a replay of 5
  // frames cover 4 of 5. Without this, FrameSeconds would give 0 for the uncovered frames.
  if (counted != r.frames)
    throw ReplayError("the frame lengths cover " + std::to_string(counted) + " of " + std::to_string(r.frames) +
                      " frames");
  try {
    const engine::InputScript parsed = engine::ParseScript(script);
    for (const engine::InputScript::Event& event : parsed.events) {
      // An event must name its frame, and the frame must not lie after the last one, where the
      // playback would have no frame for it.
      if (!event.frame || *event.frame > r.frames) {
        throw ReplayError("an input line falls outside the run's frames");
      }
    }
  } catch (const engine::ScriptError& error) {
    throw ReplayError(std::string("input: ") + error.what());
  }
  try {
    // The parsed level is dropped: this call only makes a broken terrain fail here, while the
    // replay keeps the bytes as they were stored.
    VornMapFile::ReadLevel(r.terrain);
  } catch (const std::exception& error) {
    throw ReplayError(std::string("terrain: ") + error.what());
  }
  return r;
}

}  // namespace orbwander
