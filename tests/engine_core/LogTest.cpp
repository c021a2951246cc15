#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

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

// Standard error gets the whole line, a NUL inside it included.
TEST(Log, ALineWithANulIsWrittenWhole) {
  std::fflush(stderr);
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const int saved = ::dup(2);
  ::dup2(pipeFds[1], 2);
  Log::Warning(std::string("before\0after", 12));
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  ::close(pipeFds[1]);
  char buffer[256];
  const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
  ::close(pipeFds[0]);
  ASSERT_GT(got, 0);
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(got)), std::string("[warning] before\0after\n", 23));
}

}  // namespace
}  // namespace engine
