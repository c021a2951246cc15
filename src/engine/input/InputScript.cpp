/*
 * Turns script text into a list of timed events, one for each line that holds more than blanks or
 * a comment. ParseScript cuts the text into lines, Split cuts a line into words, and LineParser
 * reads the time first and then picks a parser by the command word. A mistake anywhere below
 * throws LineError, which ParseScript catches and rethrows as a ScriptError with the line number
 * and text. The first bad line ends the parse, so no partial script is returned.
 */
#include "engine/input/InputScript.h"

#include "compat/CharConv.h"
#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/input/ScriptError.h"

#include <charconv>
#include <cmath>
#include <string>
#include <type_traits>

namespace engine {
namespace {

// The words are views into the script text, so they are valid only as long as that text is. Runs
// of blanks count as one gap, and the carriage return of a Windows line ending is a blank too.
std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

template <typename Number>
std::optional<Number> ToNumber(std::string_view word) {
  // One leading plus is dropped, so "+5" reads as 5. In "+-5" it stays, so that the word is not
  // turned into a valid -5.
  if (word.size() > 1 && word[0] == '+' && word[1] != '-') word.remove_prefix(1);
  Number value{};
  const char* end = word.data() + word.size();
  auto [ptr, ec] = orbwander::compat::from_chars(word.data(), end, value);
  // The whole word must be used up: "12abc" is refused and not read as 12.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  if constexpr (std::is_floating_point_v<Number>) {
    // Keeps infinities and NaN out of positions, axis values and times, even where the conversion
    // accepts such words.
    if (!std::isfinite(value)) return std::nullopt;
  }
  return value;
}

// A word of the script quoted in a message, cut to a readable length.
std::string Echo(std::string_view word) { return Log::Excerpt(word, 40); }

// A bad line's reason; ParseScript adds the line number.
struct LineError {
  std::string reason;
};

// Marked noreturn so that functions with a result can end in a call to it without a return after
// it.
[[noreturn]] void Fail(std::string reason) { throw LineError{std::move(reason)}; }

// Parses the words of one line.
class LineParser {
 public:
  explicit LineParser(const std::vector<std::string_view>& words) : words_(words) {}

  InputScript::Event Parse() {
    InputScript::Event event;
    // The first word exists because ParseScript skips lines without words. The time is read before
    // the command, so a line wrong in both reports its time.
    ParseWhen(words_[0], event);
    if (words_.size() < 2) Fail("missing command after '" + Echo(words_[0]) + "'");
    const std::string_view command = words_[1];
    if (command == "key")
      event.command = Key();
    else if (command == "axis")
      event.command = Axis();
    else if (command == "mouse")
      event.command = Mouse();
    else if (command == "wheel")
      event.command = InputScript::WheelCommand{Float(Expect(3, "wheel <notches>")[2])};
    else if (command == "touch")
      event.command = TouchEvent();
    else if (command == "pad")
      event.command = PadEvent();
    else if (command == "accel") {
      // Counts passed to Expect include the time and the command, so three values make 5 words and
      // the arguments start at w[2].
      const auto& w = Expect(5, "accel <x> <y> <z>");
      event.command = InputScript::AccelCommand{{Float(w[2]), Float(w[3]), Float(w[4])}};
    } else if (command == "quit") {
      Expect(2, "quit");
      event.command = InputScript::QuitCommand{};
    } else {
      Fail("unknown command '" + Echo(command) + "'");
    }
    return event;
  }

 private:
  // Sets either frame or time, never both: "f12" gives frame 12 and "1.5s" gives 1.5 seconds. The
  // size test turns away a bare "f" or "s". "f0" and "-1s" parse as numbers but miss the range,
  // and so reach the same error as an unreadable word.
  static void ParseWhen(std::string_view when, InputScript::Event& event) {
    if (when.size() >= 2 && when.front() == 'f') {
      auto frame = ToNumber<int>(when.substr(1));
      if (frame && *frame >= 1) {
        event.frame = *frame;
        return;
      }
    } else if (when.size() >= 2 && when.back() == 's') {
      auto time = ToNumber<double>(when.substr(0, when.size() - 1));
      if (time && *time >= 0.0) {
        event.time = *time;
        return;
      }
    }
    Fail("bad time '" + Echo(when) + "' (use f<frame> from f1, or <seconds>s)");
  }

  // Checks the exact word count and hands back the same list, so callers can index it without
  // further tests. Extra words are an error, not ignored.
  const std::vector<std::string_view>& Expect(size_t count, const std::string& usage) const {
    if (words_.size() != count) Fail("expected '" + usage + "'");
    return words_;
  }

  static float Float(std::string_view word) {
    if (auto value = ToNumber<float>(word)) return *value;
    Fail("bad number '" + Echo(word) + "'");
  }

  static int Int(std::string_view word) {
    if (auto value = ToNumber<int>(word)) return *value;
    Fail("bad whole number '" + Echo(word) + "'");
  }

  // The word for a short press depends on the caller: "tap" for keys and pad buttons, "click" for
  // the mouse. So "mouse tap 0" fails, and the message offers the right word.
  static InputScript::ButtonAction Action(std::string_view word, std::string_view tap) {
    if (word == "down") return InputScript::ButtonAction::Down;
    if (word == "up") return InputScript::ButtonAction::Up;
    if (word == tap) return InputScript::ButtonAction::Tap;
    Fail("unknown action '" + Echo(word) + "' (down, up or " + std::string(tap) + ")");
  }

  InputScript::KeyCommand Key() const {
    const auto& w = Expect(4, "key down|up|tap <KeyName>");
    auto action = Action(w[2], "tap");
    auto key = KeyFromName(w[3]);
    if (!key) Fail("unknown key '" + Echo(w[3]) + "'");
    return {*key, action};
  }

  InputScript::AxisCommand Axis() const {
    if (words_.size() < 4) Fail("expected 'axis <Name> <value>|off'");
    std::string name(words_[2]);
    // Axis names may hold spaces, so everything between the command and the last word is the name:
    // "axis Mouse X 0.5" gives "Mouse X" and 0.5. Several blanks inside a name become one.
    for (size_t i = 3; i + 1 < words_.size(); ++i) name += " " + std::string(words_[i]);
    bool known = false;
    for (auto axis : InputState::kAxisNames) known = known || axis == name;
    // A controller axis name such as "leftx" is accepted here as well as the names InputState
    // lists.
    known = known || PadAxisFromName(name).has_value();
    if (!known) Fail("unknown axis '" + Echo(name) + "'");
    const std::string_view value = words_.back();
    // "off" is stored as no value, which keeps it apart from an axis held at 0.
    if (value == "off") return {name, std::nullopt};
    return {name, Float(value)};
  }

  InputScript::Command Mouse() const {
    if (words_.size() < 3) Fail("expected 'mouse move|down|up|click|drag ...'");
    const std::string_view what = words_[2];
    if (what == "move") {
      const auto& w = Expect(5, "mouse move <x> <y>");
      return InputScript::MouseMoveCommand{{Float(w[3]), Float(w[4])}};
    }
    if (what == "drag") {
      const auto& w = Expect(8, "mouse drag <x0> <y0> <x1> <y1> <frames>");
      const int frames = Int(w[7]);
      if (frames < 1) Fail("a drag lasts at least 1 frame");
      return InputScript::MouseDragCommand{{Float(w[3]), Float(w[4])}, {Float(w[5]), Float(w[6])}, frames};
    }
    // Whatever is not move or drag is taken for a button action, so an unknown word is reported by
    // Action if the word count fits.
    const auto& w = Expect(4, "mouse down|up|click <button>");
    auto action = Action(w[2], "click");
    const int button = Int(w[3]);
    if (button < 0 || button > 2) Fail("mouse button '" + Echo(w[3]) + "' is not 0, 1 or 2");
    return InputScript::MouseButtonCommand{button, action};
  }

  InputScript::TouchCommand TouchEvent() const {
    if (words_.size() < 4) Fail("expected 'touch <id> <phase> [<x> <y>]'");
    const int id = Int(words_[2]);
    if (id < 0) Fail("finger id '" + Echo(words_[2]) + "' is negative");
    const std::string_view phaseName = words_[3];
    TouchPhase phase;
    if (phaseName == "began")
      phase = TouchPhase::Began;
    else if (phaseName == "moved")
      phase = TouchPhase::Moved;
    else if (phaseName == "stationary")
      phase = TouchPhase::Stationary;
    else if (phaseName == "ended")
      phase = TouchPhase::Ended;
    else if (phaseName == "canceled")
      phase = TouchPhase::Canceled;
    else
      Fail("unknown touch phase '" + Echo(phaseName) + "' (began, moved, stationary, ended, canceled)");

    // Began and moved must say where; for the other phases the position may be left out, and is
    // then stored as nullopt.
    const bool needsPosition = phase == TouchPhase::Began || phase == TouchPhase::Moved;
    if (words_.size() == 6) return {id, phase, glm::vec2(Float(words_[4]), Float(words_[5]))};
    if (words_.size() == 4 && !needsPosition) return {id, phase, std::nullopt};
    // Reached with a missing position or a wrong word count. A single coordinate makes 5 words and
    // fails for every phase. The usage text shows the position in brackets where it is optional.
    Fail("expected 'touch <id> " + std::string(phaseName) + (needsPosition ? " <x> <y>'" : " [<x> <y>]'"));
  }

  InputScript::Command PadEvent() const {
    if (words_.size() < 4) Fail("expected 'pad <id> connect|disconnect|axis|button ...'");
    // Calls ToNumber directly instead of Int, so that a word that is no number gets the same
    // message as an id out of range. With kMaxPads at 8, ids 0 to 7 pass.
    const std::optional<int> id = ToNumber<int>(words_[2]);
    if (!id || *id < 0 || *id >= kMaxPads) {
      Fail("unknown pad '" + Echo(words_[2]) + "' (pads 0 to " + std::to_string(kMaxPads - 1) + ")");
    }
    const std::string_view what = words_[3];
    if (what == "connect" || what == "disconnect") {
      Expect(4, "pad <id> " + std::string(what));
      return InputScript::PadConnectCommand{*id, what == "connect"};
    }
    if (what == "axis") {
      const auto& w = Expect(6, "pad <id> axis <name> <value>");
      const std::optional<PadAxis> axis = PadAxisFromName(w[4]);
      if (!axis)
        Fail("unknown pad axis '" + Echo(w[4]) + "' (leftx, lefty, rightx, righty, lefttrigger, righttrigger)");
      const float value = Float(w[5]);
      // Triggers have no negative side: -0.5 is fine for "leftx" but refused for "lefttrigger".
      // Values out of range are an error and are not clamped.
      const float low = IsTrigger(*axis) ? 0.0f : -1.0f;
      if (value < low || value > 1.0f) {
        Fail("pad axis value '" + Echo(w[5]) + "' is out of range (" + (IsTrigger(*axis) ? "0" : "-1") + " to 1 for " +
             std::string(w[4]) + ")");
      }
      return InputScript::PadAxisCommand{*id, *axis, value};
    }
    if (what == "button") {
      const auto& w = Expect(6, "pad <id> button <name> down|up|tap");
      const std::optional<PadButton> button = PadButtonFromName(w[4]);
      if (!button) {
        Fail("unknown pad button '" + Echo(w[4]) +
             "' (a, b, x, y, back, start, leftshoulder, rightshoulder, dpup, dpdown, dpleft, dpright)");
      }
      return InputScript::PadButtonCommand{*id, *button, Action(w[5], "tap")};
    }
    Fail("unknown pad command '" + Echo(what) + "' (connect, disconnect, axis or button)");
  }

  // A reference to the caller's list, not a copy, so a parser must not outlive the words it was
  // given.
  const std::vector<std::string_view>& words_;
};

}  // namespace

InputScript ParseScript(std::string_view text) {
  // Editors save a byte-order mark in front of the first line; it is not part of the time.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  InputScript script;
  int lineNumber = 0;
  size_t start = 0;
  // The test is <= because start moves one past each line end. In "a\nb" it goes 0, 2, 4 and stops
  // at 4, past the size of 3. Text that ends in a newline gives one more empty line, which is
  // skipped.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;

    // Without a '#', find returns npos and substr keeps the whole line. A '#' starts a comment
    // even inside a word. Skipped lines have already been counted, so the numbers in messages
    // match the file.
    std::string_view content = line.substr(0, line.find('#'));
    const auto words = Split(content);
    if (words.empty()) continue;
    try {
      InputScript::Event event = LineParser(words).Parse();
      event.line = lineNumber;
      script.events.push_back(std::move(event));
    } catch (const LineError& error) {
      // The message quotes the full line with its comment, not just the parsed part, but without
      // trailing blanks or a carriage return.
      std::string_view shown = line;
      while (!shown.empty() && (shown.back() == '\r' || shown.back() == ' ')) shown.remove_suffix(1);
      throw ScriptError(lineNumber, "script line " + std::to_string(lineNumber) + ": " + error.reason + " in '" +
                                        Log::Excerpt(shown, 120) + "'");
    }
  }
  return script;
}

}  // namespace engine
