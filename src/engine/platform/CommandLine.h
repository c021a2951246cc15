#pragma once

#include <string>
#include <vector>

namespace engine {

// The process's command-line arguments in order, the program as started first. Set by main.
class CommandLine {
 public:
  static void Set(int argc, const char* const* argv);
  static void Set(std::vector<std::string> args);
  static const std::vector<std::string>& args();
};

}  // namespace engine
