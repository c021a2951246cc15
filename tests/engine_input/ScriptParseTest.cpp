/*
 * Runs small input scripts through ParseScript and checks either the events it returns or the
 * ScriptError it throws. A script line holds a time, as a frame like f3 or as seconds like 0.5s,
 * followed by a command; comments and blank lines give no event but still count as lines. Events
 * keep the order of the text and remember their line number, and each command is one alternative
 * of a variant. An error names the line and quotes the offending word in a form that is short and
 * printable.
 */
#include "engine/input/InputScript.h"
#include "engine/input/ScriptError.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

TEST(ParseScript, BadLinesNameTheirLineAndTheProblem) {
  // The message need only be part of the error's text. The rows show the limits too: frames start
  // at 1, so f0 is refused, pads go from 0 to 7, and triggers take 0 to 1 where sticks take -1 to
  // 1.
  const struct {
    const char* text;
    int line;
    const char* message;
  } cases[] = {
      {"f1 key down Escape\n\n# a comment\nf3 key down Escpe\n", 4, "script line 4: unknown key 'Escpe'"},
      {"x1 quit", 1, "bad time 'x1'"},
      {"f0 quit", 1, "bad time 'f0'"},
      {"f1.5 quit", 1, "bad time 'f1.5'"},
      {"-1s quit", 1, "bad time '-1s'"},
      {"s quit", 1, "bad time 's'"},
      {"f1", 1, "missing command"},
      {"f1 jump", 1, "unknown command 'jump'"},
      {"f1 quit now", 1, "expected 'quit'"},
      {"f1 key press U", 1, "unknown action 'press'"},
      {"f1 key down", 1, "expected 'key down|up|tap <KeyName>'"},
      {"f1 axis Horizonal 1", 1, "unknown axis 'Horizonal'"},
      {"f1 axis Mouse Z 1", 1, "unknown axis 'Mouse Z'"},
      {"f1 axis RightX 1", 1, "unknown axis 'RightX'"},  // pad axes as SDL spells them only
      {"f1 axis Horizontal", 1, "expected 'axis <Name> <value>|off'"},
      {"f1 axis Horizontal fast", 1, "bad number 'fast'"},
      {"f1 mouse move 1", 1, "expected 'mouse move <x> <y>'"},
      {"f1 mouse down 3", 1, "mouse button '3' is not 0, 1 or 2"},
      {"f1 mouse down left", 1, "bad whole number 'left'"},
      {"f1 mouse drag 0 0 1 1 0", 1, "at least 1 frame"},
      {"f1 wheel", 1, "expected 'wheel <notches>'"},
      {"f1 touch 0 moved", 1, "expected 'touch <id> moved <x> <y>'"},
      {"f1 touch 0 tapped 1 1", 1, "unknown touch phase 'tapped'"},
      {"f1 touch -2 began 1 1", 1, "finger id '-2' is negative"},
      {"f1 accel 0 0 z", 1, "bad number 'z'"},
      {"f1 accel 0 0 nan", 1, "bad number 'nan'"},
      {"f1 wheel ++1", 1, "bad number '++1'"},
      {"f1 quit\r\nf2 key up\r\n", 2, "script line 2: expected"},
      {"f1 pad 0", 1, "expected 'pad <id> connect|disconnect|axis|button ...'"},
      {"f1 pad 8 connect", 1, "unknown pad '8' (pads 0 to 7)"},
      {"f1 pad -1 connect", 1, "unknown pad '-1'"},
      {"f1 pad one connect", 1, "unknown pad 'one'"},
      {"f1 pad 0 plug", 1, "unknown pad command 'plug'"},
      {"f1 pad 0 connect now", 1, "expected 'pad <id> connect'"},
      {"f1 pad 0 axis leftz 0.5", 1, "unknown pad axis 'leftz'"},
      {"f1 pad 0 axis LeftX 0.5", 1, "unknown pad axis 'LeftX'"},
      {"f1 pad 0 axis leftx", 1, "expected 'pad <id> axis <name> <value>'"},
      {"f1 pad 0 axis leftx 1.01", 1, "pad axis value '1.01' is out of range (-1 to 1 for leftx)"},
      {"f1 pad 0 axis righty -1.5", 1, "out of range (-1 to 1 for righty)"},
      {"f1 pad 0 axis lefttrigger -0.2", 1, "out of range (0 to 1 for lefttrigger)"},
      {"f1 pad 0 axis leftx nan", 1, "bad number 'nan'"},
      {"f1 pad 0 button guide down", 1, "unknown pad button 'guide'"},
      {"f1 pad 0 button a press", 1, "unknown action 'press' (down, up or tap)"},
      {"f1 pad 0 button a", 1, "expected 'pad <id> button <name> down|up|tap'"},
  };
  for (const auto& c : cases) {
    try {
      ParseScript(c.text);
      // Reached only if parsing did not throw. It records a failure without leaving the loop, so
      // the remaining rows still run.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.line(), c.line) << c.text;
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      // Searching backwards from position 0 can match only at the very start, which makes this a
      // test for the prefix.
      EXPECT_EQ(std::string(e.what()).rfind("script line " + std::to_string(c.line) + ": ", 0), 0u) << e.what();
    }
  }
}

TEST(ParseScript, AByteOrderMarkBeforeTheFirstLineIsNoPartOfItsTime) {
  // The mark stands in a literal of its own because a hex escape takes in all hex digits that
  // follow it, and the f and 2 of the time would be two more.
  const InputScript script = ParseScript(
      "\xEF\xBB\xBF"
      "f2 key down Space\nf3 quit\n");
  ASSERT_EQ(script.events.size(), 2u);
  EXPECT_EQ(script.events[0].frame, 2);
  // The mark shifts neither the frame nor the line count.
  EXPECT_EQ(script.events[0].line, 1);
  // Only at the very start: elsewhere it is still a bad word.
  EXPECT_THROW(ParseScript("f1 quit\n\xEF\xBB\xBF"
                           "f2 quit\n"),
               ScriptError);
}

// What a script holds is echoed in the message, never more than a readable piece of it, and a
// byte that would cut or garble the line is shown instead.
TEST(ParseScript, MessagesQuoteTheLineCutShortAndWithControlBytesShown) {
  // Long enough that an error quoting the whole word would be impossible to miss: 40 letters and
  // three dots are all that may remain of it.
  const std::string huge(10'000'000, 'K');
  // The NUL is added as a single character, since a literal turned into a string would end at it.
  const struct {
    const char* name;
    std::string text;
    std::string says;
  } cases[] = {
      {"a 10 MB key name", "f1 key down " + huge + "\n",
       "unknown key '" + std::string(40, 'K') + "...' in 'f1 key down "},
      {"a 10 MB time", huge + "s quit\n", "bad time '" + std::string(40, 'K') + "...'"},
      {"a 10 MB axis name", "f1 axis " + huge + " 1\n", "unknown axis '" + std::string(40, 'K') + "...'"},
      {"a NUL in a key name", std::string("f1 key down Esc") + '\0' + "ape\n", "unknown key 'Esc\\x00ape'"},
      {"an escape sequence", "f1 key down \x1b[2J\n", "unknown key '\\x1b[2J'"},
  };
  for (const auto& c : cases) {
    try {
      ParseScript(c.text);
      ADD_FAILURE() << "accepted: " << c.name;
    } catch (const ScriptError& e) {
      const std::string message = e.what();
      // Leaves room for the shortened word and a shortened piece of its line, whatever the
      // script's size.
      EXPECT_LT(message.size(), 300u) << c.name;
      // what() is a C string, so a raw NUL inside the message would have cut it short and the text
      // after it would not be found here.
      EXPECT_NE(message.find(c.says), std::string::npos) << c.name << ": " << message;
      EXPECT_EQ(message.find('\0'), std::string::npos) << c.name;
      EXPECT_EQ(message.find('\x1b'), std::string::npos) << c.name;
    }
  }
}

TEST(ParseScript, ReadsPadCommands) {
  const InputScript script = ParseScript(
      "f1 pad 0 connect\n"
      "f2 pad 7 axis lefty -1\n"
      "f2 pad 7 axis righttrigger 0.25\n"
      "0.5s pad 3 button dpleft tap\n"
      "f4 pad 0 button start up\n"
      "f5 pad 0 disconnect\n");
  // Fatal, because the indexes up to 5 below need all six events.
  ASSERT_EQ(script.events.size(), 6u);
  const auto& e = script.events;
  // std::get throws if the event holds another kind of command, so reading it checks the kind as
  // well.
  const auto& connect = std::get<InputScript::PadConnectCommand>(e[0].command);
  EXPECT_EQ(connect.pad, 0);
  EXPECT_TRUE(connect.connect);
  const auto& lefty = std::get<InputScript::PadAxisCommand>(e[1].command);
  EXPECT_EQ(lefty.pad, 7);
  EXPECT_EQ(lefty.axis, PadAxis::LeftY);
  // -1 is the end of the range and still allowed. It and 0.5 are exact in binary, so plain
  // equality will do.
  EXPECT_EQ(lefty.value, -1.0f);
  EXPECT_EQ(std::get<InputScript::PadAxisCommand>(e[2].command).axis, PadAxis::RightTrigger);
  const auto& tap = std::get<InputScript::PadButtonCommand>(e[3].command);
  EXPECT_EQ(e[3].time, 0.5);
  EXPECT_EQ(tap.pad, 3);
  EXPECT_EQ(tap.button, PadButton::DpLeft);
  EXPECT_EQ(tap.action, InputScript::ButtonAction::Tap);
  EXPECT_EQ(std::get<InputScript::PadButtonCommand>(e[4].command).action, InputScript::ButtonAction::Up);
  EXPECT_FALSE(std::get<InputScript::PadConnectCommand>(e[5].command).connect);
}

TEST(ParseScript, ReadsEveryCommandForm) {
  const InputScript script = ParseScript(
      "# header\n"
      "   \n"
      "f3 key tap u   # trailing comment\n"
      "0.25s axis Mouse ScrollWheel -0.5\n"
      "f1\taxis Vertical off\n"
      "2s mouse drag 1 2 3 4 5\n"
      "f2 touch 4 ended\n"
      "f2 touch 4 began 1.5 2.5\n"
      "10s accel +0 1 -0.5\n"
      "f9 quit");
  // Ten lines, of which the header and the blank one give no event. The times run f3, 0.25s, f1,
  // and the events are not sorted by them.
  ASSERT_EQ(script.events.size(), 8u);
  const auto& e = script.events;

  EXPECT_EQ(e[0].line, 3);
  EXPECT_EQ(e[0].frame, 3);
  const auto& key = std::get<InputScript::KeyCommand>(e[0].command);
  EXPECT_EQ(key.key, KeyCode::U);
  EXPECT_EQ(key.action, InputScript::ButtonAction::Tap);

  EXPECT_EQ(e[1].time, 0.25);
  // An event timed in seconds leaves its frame empty, which is how the two kinds of time are told
  // apart.
  EXPECT_FALSE(e[1].frame.has_value());
  const auto& axis = std::get<InputScript::AxisCommand>(e[1].command);
  // Axis names may contain a space, so the name reaches up to the value at the end of the line.
  EXPECT_EQ(axis.name, "Mouse ScrollWheel");
  EXPECT_EQ(axis.value, -0.5f);

  // "off" is stored as a missing value, which keeps it distinct from an axis held at 0.
  EXPECT_FALSE(std::get<InputScript::AxisCommand>(e[2].command).value.has_value());

  const auto& drag = std::get<InputScript::MouseDragCommand>(e[3].command);
  // The five numbers are the start point, the end point and the count of frames.
  EXPECT_EQ(drag.from, glm::vec2(1, 2));
  EXPECT_EQ(drag.to, glm::vec2(3, 4));
  EXPECT_EQ(drag.frames, 5);

  const auto& ended = std::get<InputScript::TouchCommand>(e[4].command);
  EXPECT_EQ(ended.phase, TouchPhase::Ended);
  // A finger may be lifted without saying where, while a move without a position is an error.
  EXPECT_FALSE(ended.position.has_value());
  const auto& began = std::get<InputScript::TouchCommand>(e[5].command);
  EXPECT_EQ(began.fingerId, 4);
  // An optional without a value equals no vector, so this also checks that a position was read.
  EXPECT_EQ(began.position, glm::vec2(1.5f, 2.5f));

  // One leading plus sign is accepted; two are a bad number.
  EXPECT_EQ(std::get<InputScript::AccelCommand>(e[6].command).acceleration, glm::vec3(0, 1, -0.5f));
  // The last line has no line break after it and still counts.
  EXPECT_EQ(e[7].line, 10);
  EXPECT_TRUE(std::holds_alternative<InputScript::QuitCommand>(e[7].command));
}

}  // namespace
}  // namespace engine
