/*
 * Checks how the log cuts and escapes text, which levels it lets through, and how lines reach
 * standard error, a sink or a LogCapture. The level and the sink are shared by the whole process,
 * so a test that changes one puts the former value back. Standard error is observed by pointing
 * file descriptor 2 at a pipe while a callable writes.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

// The limit counts bytes of the input, before escaping and without the added dots: the 5 bytes of
// the escape sequence fit a limit of 10 although they print as 11 characters. A cut that would
// fall inside a multi-byte character moves back to its start, so a limit of 4 keeps just "caf".
TEST(Log, ExcerptCutsAtACharacterAndShowsControlBytes) {
  const struct {
    std::string text;
    std::size_t most;
    std::string expected;
  } cases[] = {
      {"short", 10, "short"},
      {"exactly10!", 10, "exactly10!"},
      {"eleven char", 10, "eleven cha..."},
      {std::string("a\0b", 3), 10, "a\\x00b"},
      {"tab\there\n", 20, "tab\\x09here\\x0a"},
      {"\x1b[2J\x7f", 10, "\\x1b[2J\\x7f"},
      {"caf\xC3\xA9s", 4, "caf..."},  // the two bytes of é stay together
      {"caf\xC3\xA9s", 5, "caf\xC3\xA9..."},
      {"", 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Log::Excerpt(c.text, c.most), c.expected) << c.text;
}

// What `write` puts on standard error.
template <typename Write>
std::string StandardErrorOf(Write write) {
  // Text buffered earlier has to reach the real standard error before the descriptor is swapped.
  std::fflush(stderr);
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "<no pipe>";
  // Keeps the real standard error open so that it can be put back.
  const int saved = ::dup(2);
  ::dup2(pipeFds[1], 2);
  // Nothing reads the pipe while this runs, so the output has to fit the pipe's buffer, and only
  // the first 256 bytes are returned.
  write();
  // Flushed while descriptor 2 still leads to the pipe; later the text would land on the real
  // standard error.
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  ::close(pipeFds[1]);
  char buffer[256];
  // Both write ends are closed by now, so with no output this returns 0 at once instead of
  // blocking.
  const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
  ::close(pipeFds[0]);
  return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
}

// Standard error gets the whole line, a NUL inside it included.
TEST(Log, ALineWithANulIsWrittenWhole) {
  // The lengths are given because a plain C string would end at the NUL: 6 + 1 + 5 = 12 bytes, and
  // 23 with the 10-byte prefix and the newline.
  EXPECT_EQ(StandardErrorOf([] { Log::Warning(std::string("before\0after", 12)); }),
            std::string("[warning] before\0after\n", 23));
}

// A player's terminal: the trace is hidden unless asked for, the rest shown.
TEST(Log, StandardErrorShowsTheLevelsFromTheChosenOneUp) {
  ASSERT_EQ(Log::Level(), LogLevel::Info);  // the default
  const auto writeEach = [] {
    Log::Debug("trace");
    Log::Info("saved");
    Log::Warning("odd");
    Log::Error("broken");
  };
  const struct {
    LogLevel lowest;
    std::string shown;
  } cases[] = {
      {LogLevel::Debug, "[debug] trace\n[info] saved\n[warning] odd\n[error] broken\n"},
      {LogLevel::Info, "[info] saved\n[warning] odd\n[error] broken\n"},
      {LogLevel::Warning, "[warning] odd\n[error] broken\n"},
      {LogLevel::Error, "[error] broken\n"},
  };
  for (const auto& c : cases) {
    // SetLevel returns the level it replaces, so each row starts from the same state.
    const LogLevel before = Log::SetLevel(c.lowest);
    EXPECT_EQ(StandardErrorOf(writeEach), c.shown) << Log::NameOf(c.lowest);
    Log::SetLevel(before);
  }
  EXPECT_EQ(Log::Level(), LogLevel::Info);
}

// A sink sees what standard error would: lines below the level never reach it.
TEST(Log, ASinkGetsOnlyTheShownLevels) {
  std::vector<LogLevel> got;
  // The former sink is kept and handed back below, because this one refers to the local `got`.
  Log::Sink previous = Log::SetSink([&](LogLevel level, std::string_view) { got.push_back(level); });
  Log::Debug("trace");
  Log::Info("saved");
  const LogLevel before = Log::SetLevel(LogLevel::Debug);
  Log::Debug("trace");
  Log::SetLevel(before);
  Log::SetSink(std::move(previous));
  EXPECT_EQ(got, (std::vector<LogLevel>{LogLevel::Info, LogLevel::Debug}));
}

// Tests read the trace: a capture takes every level for its lifetime, then the level is back.
TEST(Log, ACaptureTakesTheTraceAndPutsTheLevelBack) {
  {
    LogCapture all;
    Log::Debug("trace");
    Log::Info("saved");
    EXPECT_EQ(all.text(), "[debug] trace\n[info] saved\n");
    {
      LogCapture shown(LogLevel::Warning);
      Log::Info("saved");
      Log::Error("broken");
      EXPECT_EQ(shown.text(), "[error] broken\n");
    }
    // The inner capture restores the level it found, the outer capture's Debug, not the default.
    // Nested captures therefore unwind in order.
    EXPECT_EQ(Log::Level(), LogLevel::Debug);
  }
  EXPECT_EQ(Log::Level(), LogLevel::Info);
  EXPECT_EQ(StandardErrorOf([] { Log::Debug("trace"); }), "");
}

TEST(Log, LevelNamesReadInAnyCase) {
  const struct {
    const char* name;
    std::optional<LogLevel> level;
  } cases[] = {
      {"debug", LogLevel::Debug}, {"info", LogLevel::Info},    {"warning", LogLevel::Warning},
      {"error", LogLevel::Error}, {"DEBUG", LogLevel::Debug},  {"Warning", LogLevel::Warning},
      {"", std::nullopt},         {"verbose", std::nullopt},   {"warn", std::nullopt},
      {"info ", std::nullopt},    {"debugging", std::nullopt}, {"err", std::nullopt},
  };
  // The whole name has to match: a shortened form, a longer word or a trailing space gives no
  // level.
  for (const auto& c : cases) EXPECT_EQ(Log::LevelNamed(c.name), c.level) << "'" << c.name << "'";
  for (const LogLevel level : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error}) {
    EXPECT_EQ(Log::LevelNamed(Log::NameOf(level)), level);
  }
}

}  // namespace
}  // namespace engine
