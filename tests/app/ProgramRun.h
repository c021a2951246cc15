#pragma once

#include <map>
#include <string>
#include <vector>

namespace orbwander::test {

// The game program run as a player runs it: its exit code and what it wrote.
struct ProgramRun {
  int exitCode = -1;  // 128 + signal when killed; -1 when it had to be stopped
  bool hung = false;  // still running after the time allowed, and stopped
  std::string out;
  std::string err;

  // Runs ORBWANDER_PROGRAM with these arguments and environment additions (an empty value
  // unsets), stopping it after `seconds`.
  static ProgramRun Start(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {},
                          double seconds = 30);
};

}  // namespace orbwander::test
